#include "picture.h"

#include <cstddef>

namespace iconwriter {

namespace {

// Where the pieces of the arrow sit: columns from the left, rows from the top.
constexpr int bodyTop = 11;
constexpr int bodyBottom = 21;
constexpr int lineColumn = 1;
constexpr int barLeft = 3;
constexpr int barRight = 5;
constexpr int shaftLeft = 7;
constexpr int headBase = 20;
constexpr int headTop = 5;
constexpr int headBottom = 27;
constexpr int tipColumn = 31;
constexpr int tipRow = (headTop + headBottom) / 2;

// Lit from above: the two rows under the top edge catch the light and the two
// above the bottom edge fall into shadow.
Colour tubeShade(int row, int top, int bottom) {
    if (row == top + 1) {
        return pink;
    }
    if (row == top + 2) {
        return peach;
    }
    if (row >= bottom - 2) {
        return darkRed;
    }
    return red;
}

// An outlined box filled with the tube shading, for the bar and the shaft.
void drawTube(Picture& picture, int left, int right, int top, int bottom) {
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            const bool edge = row == top || row == bottom || column == left || column == right;
            picture.paint(column, row, edge ? black : tubeShade(row, top, bottom));
        }
    }
}

// Row distance from the tip's axis to each sloping edge at a column, rounded
// to the nearest pixel so that any head proportions give a straight edge.
int halfHeight(int column) {
    const int run = tipColumn - headBase;
    const int rise = headBottom - tipRow;
    return ((tipColumn - column) * rise * 2 + run) / (run * 2);
}

// Both sloping edges carry a bright bevel, except that the lower one turns to
// shadow in the half nearer the base, as does the inside of the base itself.
Colour headShade(int column, int row) {
    const int fromUpper = row - (tipRow - halfHeight(column));
    const int fromLower = (tipRow + halfHeight(column)) - row;
    const bool nearBase = (column - headBase) * 2 <= tipColumn - headBase;
    if (fromUpper <= 2) {
        return fromUpper == 1 ? pink : peach;
    }
    if (fromLower <= 2) {
        return nearBase ? darkRed : (fromLower == 1 ? pink : peach);
    }
    if (column == headBase + 1) {
        return darkRed;
    }
    return red;
}

void drawHead(Picture& picture) {
    for (int column = headBase; column <= tipColumn; ++column) {
        const int top = tipRow - halfHeight(column);
        const int bottom = tipRow + halfHeight(column);
        for (int row = top; row <= bottom; ++row) {
            const bool edge = column == headBase || row == top || row == bottom;
            picture.paint(column, row, edge ? black : headShade(column, row));
        }
    }
}

}  // namespace

void Picture::paint(int column, int row, Colour colour) {
    const auto at = static_cast<std::size_t>(row * pictureSize + column);
    index[at] = colour;
    opaque[at] = true;
}

Picture drawArrow() {
    Picture picture;
    for (int row = bodyTop; row <= bodyBottom; ++row) {
        picture.paint(lineColumn, row, black);
    }
    drawTube(picture, barLeft, barRight, bodyTop, bodyBottom);
    drawTube(picture, shaftLeft, headBase, bodyTop, bodyBottom);
    drawHead(picture);
    return picture;
}

}  // namespace iconwriter
