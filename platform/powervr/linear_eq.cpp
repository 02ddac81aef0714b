/*
 * Solves a small linear system by bringing the rows to upper triangular form and then working back
 * from the last unknown, with the coefficient of x(j) at index j + 1 because index 0 holds the
 * right-hand side.
 */
#include "platform/powervr/linear_eq.h"

#include <cmath>
#include <utility>

bool PVRTLinearEqSolve(float* result, float** rows, int n)
{
    if (!result || !rows || n < 1 || n > 16)
    {
        return false;
    }
    for (int i = 0; i < n; ++i)
    {
        if (!rows[i])
        {
            return false;
        }
    }
    // Work on row pointers so that pivoting swaps pointers, not data.
    float* r[16];
    for (int i = 0; i < n; ++i)
    {
        r[i] = rows[i];
    }
    for (int col = 0; col < n; ++col)
    {
        int pivot = col;
        for (int i = col + 1; i < n; ++i)
        {
            // Taking the largest pivot keeps the factors f at 1 or below in size, which limits the
            // growth of rounding errors.
            if (std::fabs(r[i][col + 1]) > std::fabs(r[pivot][col + 1]))
            {
                pivot = i;
            }
        }
        // The negated test also refuses a NaN pivot.
        if (!(std::fabs(r[pivot][col + 1]) > 1e-30f))
        {
            return false;
        }
        std::swap(r[col], r[pivot]);
        for (int i = col + 1; i < n; ++i)
        {
            const float f = r[i][col + 1] / r[col][col + 1];
            if (f == 0.0f)
            {
                continue;
            }
            r[i][0] -= f * r[col][0];
            for (int k = col + 1; k <= n; ++k)
            {
                r[i][k] -= f * r[col][k];
            }
        }
    }
    float x[16];
    for (int i = n - 1; i >= 0; --i)
    {
        // The unknowns after i are already solved, so only x(i) is left.
        float sum = r[i][0];
        for (int k = i + 1; k < n; ++k)
        {
            sum -= r[i][k + 1] * x[k];
        }
        x[i] = sum / r[i][i + 1];
    }
    for (int i = 0; i < n; ++i)
    {
        result[i] = x[i];
    }
    return true;
}
