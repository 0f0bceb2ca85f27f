/*
 * Decodes the committed icon in SetUp and sorts each pixel into one of a few named paints through
 * at(). The tests then check the picture: only the five paints appear, the opaque pixels form
 * exactly the line, bar, shaft and arrow head, and their outlines are black. They also check the
 * shading of bar, shaft and head. Rows here are in the decoded order, top first, so row 0 is the
 * top of the picture.
 */
#include <cstddef>
#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

#include "assets/ico.h"
#include "committed_icon.h"

namespace {

enum class Paint { clear, black, red, darkRed, pink, peach, other };

// The names follow the enum's order, so adding a paint means adding its name at the same place.
std::ostream& operator<<(std::ostream& out, Paint paint) {
    constexpr const char* names[] = {"clear", "black", "red", "dark red", "pink", "peach", "other"};
    return out << names[static_cast<int>(paint)];
}

class IconPicture : public testing::Test {
  protected:
    void SetUp() override {
        const auto bytes = committedIcon();
        decoded_ = assets::decodeIcon(bytes);
        ASSERT_TRUE(decoded_.has_value());
        ASSERT_EQ(decoded_->width, 32);
        ASSERT_EQ(decoded_->height, 32);
    }

    // Alpha 0 is clear whatever the colour and any partial alpha is other; an opaque pixel counts
    // only when its colour matches exactly.
    Paint at(int column, int row) const {
        const auto* pixel = &decoded_->rgba[static_cast<std::size_t>(4 * (row * 32 + column))];
        if (pixel[3] == 0) {
            return Paint::clear;
        }
        if (pixel[3] != 255) {
            return Paint::other;
        }
        // Packs red, green and blue as 0xRRGGBB.
        const int rgb = pixel[0] << 16 | pixel[1] << 8 | pixel[2];
        switch (rgb) {
            case 0x000000:
                return Paint::black;
            case 0xBA0000:
                return Paint::red;
            case 0x7C0000:
                return Paint::darkRed;
            case 0xFF9090:
                return Paint::pink;
            case 0xFFCDB4:
                return Paint::peach;
            default:
                return Paint::other;
        }
    }

    std::optional<assets::RgbaImage> decoded_;
};

TEST_F(IconPicture, UsesTheFivePaintsAndNoOther) {
    // Paints never seen read as 0, since std::map value-initialises on operator[].
    std::map<Paint, int> counts;
    for (int row = 0; row < 32; ++row) {
        for (int column = 0; column < 32; ++column) {
            ++counts[at(column, row)];
        }
    }
    EXPECT_EQ(counts[Paint::other], 0);
    for (Paint paint : {Paint::black, Paint::red, Paint::darkRed, Paint::pink, Paint::peach}) {
        EXPECT_GT(counts[paint], 0) << paint;
    }
}

// The line, the bar, the shaft and the head (a triangle whose edges slope one
// row per column) are painted; every other pixel is see-through.
TEST_F(IconPicture, IsOpaqueExactlyOnTheArrowAndItsTrail) {
    for (int row = 0; row < 32; ++row) {
        // Rows 11 to 21 inclusive: the 11 rows that the outline segments' lengths assume.
        const bool bodyRow = row >= 11 && row <= 21;
        for (int column = 0; column < 32; ++column) {
            const bool line = bodyRow && column == 1;
            const bool bar = bodyRow && column >= 3 && column <= 5;
            // The shaft ends at column 20, where the head's base begins, so column 20 belongs to
            // both.
            const bool shaft = bodyRow && column >= 7 && column <= 20;
            // Column 20 covers rows 16 ± 11, i.e. 5 to 27; column 31 covers only row 16, the
            // point.
            const bool head = column >= 20 && std::abs(row - 16) <= 31 - column;
            EXPECT_EQ(at(column, row) != Paint::clear, line || bar || shaft || head)
                << "column " << column << ", row " << row;
        }
    }
}

TEST_F(IconPicture, OutlinesAreBlack) {
    struct Segment {
        const char* name;
        int column, row, stepColumn, stepRow, length;
    };
    // Each segment steps from its start `length` times; the upper head edge goes from (20,5) down
    // and right to (31,16), the point, and the lower edge comes up from (20,27) to the same pixel.
    const Segment segments[] = {
        {"line", 1, 11, 0, 1, 11},
        {"bar left", 3, 11, 0, 1, 11},
        {"bar right", 5, 11, 0, 1, 11},
        {"bar top", 3, 11, 1, 0, 3},
        {"bar bottom", 3, 21, 1, 0, 3},
        {"shaft left", 7, 11, 0, 1, 11},
        {"shaft top", 7, 11, 1, 0, 14},
        {"shaft bottom", 7, 21, 1, 0, 14},
        {"head base", 20, 5, 0, 1, 23},
        {"head upper edge", 20, 5, 1, 1, 12},
        {"head lower edge", 20, 27, 1, -1, 12},
    };
    for (const Segment& s : segments) {
        for (int i = 0; i < s.length; ++i) {
            const int column = s.column + i * s.stepColumn;
            const int row = s.row + i * s.stepRow;
            EXPECT_EQ(at(column, row), Paint::black)
                << s.name << " at column " << column << ", row " << row;
        }
    }
}

// Lit from above: two bright rows under the top outline, two dark rows over
// the bottom one, the same on the bar's filling and across the shaft.
TEST_F(IconPicture, BarAndShaftAreShadedTopToBottom) {
    // The nine rows 12 to 20 lie between the outline rows 11 and 21: pink and peach at the top,
    // five red, then two dark red at the bottom.
    const Paint shading[] = {Paint::pink, Paint::peach, Paint::red,     Paint::red,    Paint::red,
                             Paint::red,  Paint::red,   Paint::darkRed, Paint::darkRed};
    // Column 4 is the bar's filling between its outlines at 3 and 5, and columns 8 to 19 lie
    // inside the shaft between column 7 and the head's base at 20.
    for (int column : {4, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}) {
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(at(column, 12 + i), shading[i]) << "column " << column << ", row " << 12 + i;
        }
    }
}

TEST_F(IconPicture, HeadIsRedWithLitEdgesAndShadowedBase) {
    struct Case {
        const char* where;
        int column, row;
        Paint expected;
    };
    // Column 21, just inside the base, is dark red from top to bottom. The edges are lit only
    // towards the point: near the lower corner (column 23) the pixels over the edge are dark red,
    // not pink.
    const Case cases[] = {
        {"middle", 25, 16, Paint::red},
        {"near the point", 28, 16, Paint::red},
        {"above the axis", 24, 13, Paint::red},
        {"below the axis", 24, 19, Paint::red},
        {"inside the base, top", 21, 10, Paint::darkRed},
        {"inside the base, middle", 21, 16, Paint::darkRed},
        {"inside the base, bottom", 21, 22, Paint::darkRed},
        {"under the upper edge", 24, 10, Paint::pink},
        {"under the upper edge, one in", 24, 11, Paint::peach},
        {"under the upper edge, near the point", 28, 14, Paint::pink},
        {"under the upper edge, near the point, one in", 28, 15, Paint::peach},
        {"over the lower edge, near the point", 28, 18, Paint::pink},
        {"over the lower edge, near the point, one in", 28, 17, Paint::peach},
        {"over the lower edge, near the corner", 23, 23, Paint::darkRed},
        {"over the lower edge, near the corner, one in", 23, 22, Paint::darkRed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(at(c.column, c.row), c.expected) << c.where;
    }
}

}  // namespace
