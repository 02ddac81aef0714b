#pragma once
// Solves an n x n linear system by Gaussian elimination with partial pivoting.

// rows[i] points at n + 1 floats: rows[i][0] is the right-hand side of equation i and
// rows[i][1 .. n] its coefficients of x0 .. x(n-1). The rows are used as scratch space.
// result gets x0 .. x(n-1). False (result untouched) when n is outside 1..16 or the system is
// singular.
bool PVRTLinearEqSolve(float* result, float** rows, int n);
