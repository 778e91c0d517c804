#pragma once
// The value rules of the EMISSIONI page's one-row grids as pure functions: what the cell-change
// dialog's value and mode (0 absolute, 1 linear, 2 percent) make of a cell.
namespace config::optiongrids {

// An enrichment cell (unsigned, rpm column): mode 0 the dialog value's absolute value, mode 1
// old + value, mode 2 old x (1 + value / 100) truncated. A result below 0 becomes 0 (the ECU
// value is unsigned); with `limited` (the editions of stored codes 1-3) one above 99 becomes 100.
int advanceResult(int old, int value, int mode, bool limited);

// A level-difference cell (volts): mode 0 |value|, mode 1 old + value, mode 2 old x (1 + value /
// 100). The data module keeps the result within its range.
double levelDiffResult(double old, double value, int mode);

} // namespace config::optiongrids
