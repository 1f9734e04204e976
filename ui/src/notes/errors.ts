// The message of a failed call, or the screen's own words when it has none.
export const errorText = (error: unknown, fallback: string) => (error instanceof Error && error.message ? error.message : fallback);
