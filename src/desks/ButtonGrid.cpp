/*
 * Computes the rectangle of one button of a ButtonGrid.
 */
#include "ButtonGrid.h"

#include <algorithm>

QRect ButtonGrid::place(int index) const
{
    // Index 7 with 3 columns gives row 2, column 1. The size is cut to the pitch, never below 1.
    const int row = index / columns;
    const int column = index % columns;
    const int width = std::max(1, std::min(button.width(), columnPitch));
    const int height = std::max(1, std::min(button.height(), rowPitch));
    return {origin.x() + columnPitch * column, origin.y() + rowPitch * row, width, height};
}
