// The packs the account uses that this device lacks (their ids, in the account's order).
export interface AccountPacks {
  missing: string[];
}
