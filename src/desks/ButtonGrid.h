#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Places of a desk's buttons in rows of a fixed number of columns: the pitches and the size
// that the desk asks for wherever they fit. A column pitch smaller than the button's width
// narrows the buttons to the pitch and a row pitch smaller than its height lowers them, so
// that neighbours never overlap on a small screen.
struct ButtonGrid
{
    QPoint origin;
    int columns = 1;
    int columnPitch = 0;
    int rowPitch = 0;
    QSize button;

    // The place of the button at this index (0-based, row by row).
    QRect place(int index) const;
};
