// The shapes ink geometry shares: a pen point in layer pixels or stored units [x, y, pressure],
// and a rectangle.
export type PenPoint = [x: number, y: number, p: number];

export interface Rect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}
