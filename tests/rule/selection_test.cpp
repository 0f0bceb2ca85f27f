/*
 * Checks the photograph-selection rule on its own, apart from any window. soberPhoto maps three
 * box states to one of eight photographs, extremePhoto maps the bonnet box to one of two, and
 * isSoberFamily decides which of the two families applies. Each rule is swept over every 16-bit
 * input, so values other than the ones the tables name are shown to fall through to nothing or to
 * the default. The last two tests pin the rule as usable at compile time and tie each photograph's
 * name and number to its place in kPhotos.
 */
#include "preview/selection.h"

#include <cstdint>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

namespace {

using preview::Photo;

// A selected option holds -1, not 1, so only this value may select the sober family.
constexpr std::int16_t kTrue = -1;

// Every 16-bit value, for sweeping one input with the others held.
template <typename Body>
void forEachInt16(Body body) {
    // The counter is an int so it can step past the 16-bit maximum and end the loop; an int16
    // counter would wrap at 32767 and never stop, giving 65536 calls in all.
    for (int v = std::numeric_limits<std::int16_t>::min();
         v <= std::numeric_limits<std::int16_t>::max(); ++v) {
        body(static_cast<std::int16_t>(v));
    }
}

struct SoberRow {
    std::int16_t teinteVT, teintePB, rabaiss;
    Photo photo;
};

// Rows run in binary order with teinteVT as the high bit and rabaiss as the low bit, so the row
// 1,0,1 (teinteVT and rabaiss ticked) gives AC.
constexpr SoberRow kSoberTable[] = {
    {0, 0, 0, Photo::DeBase}, {0, 0, 1, Photo::Cseul}, {0, 1, 0, Photo::Bseul},
    {0, 1, 1, Photo::BC},     {1, 0, 0, Photo::Aseul}, {1, 0, 1, Photo::AC},
    {1, 1, 0, Photo::AB},     {1, 1, 1, Photo::ABC},
};

TEST(SelectionRule, SoberTableGivesOnePhotographPerCombination) {
    for (const SoberRow& row : kSoberTable) {
        EXPECT_EQ(preview::soberPhoto(row.teinteVT, row.teintePB, row.rabaiss), row.photo)
            << row.teinteVT << row.teintePB << row.rabaiss;
    }
}

TEST(SelectionRule, ExtremeTableTellsOnlyATickedBonnet) {
    EXPECT_EQ(preview::extremePhoto(1), Photo::XtremCapotNoir);
    EXPECT_EQ(preview::extremePhoto(0), Photo::Xtrem);
    EXPECT_EQ(preview::extremePhoto(2), Photo::Xtrem);  // greyed
    forEachInt16([](std::int16_t capot) {
        EXPECT_EQ(preview::extremePhoto(capot), capot == 1 ? Photo::XtremCapotNoir : Photo::Xtrem)
            << capot;
    });
}

TEST(SelectionRule, OnlyTrueSelectsTheSoberFamily) {
    forEachInt16([](std::int16_t option) {
        EXPECT_EQ(preview::isSoberFamily(option), option == kTrue) << option;
    });
    EXPECT_FALSE(preview::isSoberFamily(1));  // a C-style true is not the option's true
}

// A sober state other than clear or ticked matches no row, whatever the other
// two boxes hold, in whichever of the three places it stands.
TEST(SelectionRule, AnySoberStateOutsideClearAndTickedGivesNone) {
    // Each of the eight rows supplies clear or ticked values for the two inputs held fixed, so
    // every odd value is tried against every mix of the other two, in each of the three positions.
    for (const SoberRow& row : kSoberTable) {
        forEachInt16([&](std::int16_t odd) {
            if (odd == 0 || odd == 1) {
                return;
            }
            EXPECT_EQ(preview::soberPhoto(odd, row.teintePB, row.rabaiss), std::nullopt) << odd;
            EXPECT_EQ(preview::soberPhoto(row.teinteVT, odd, row.rabaiss), std::nullopt) << odd;
            EXPECT_EQ(preview::soberPhoto(row.teinteVT, row.teintePB, odd), std::nullopt) << odd;
        });
    }
}

// The static_asserts fail at compile time, which also proves that soberPhoto and extremePhoto are
// constexpr; at run time the test body does nothing.
TEST(SelectionRule, IsAConstantExpression) {
    static_assert(preview::soberPhoto(1, 0, 1) == Photo::AC);
    static_assert(!preview::soberPhoto(2, 0, 0).has_value());
    static_assert(preview::extremePhoto(1) == Photo::XtremCapotNoir);
}

TEST(PhotoNames, FollowTheIdentifierOrder) {
    constexpr const char* kNames[] = {"DeBase", "Aseul", "Bseul", "Cseul", "AB",
                                      "AC",     "BC",    "ABC",   "Xtrem", "XtremCapotNoir"};
    ASSERT_EQ(std::size(kNames), preview::kPhotos.size());
    for (std::size_t i = 0; i < preview::kPhotos.size(); ++i) {
        // Each enumerator's underlying value must equal its position in kPhotos, so a Photo cast
        // to size_t indexes its own entry.
        EXPECT_EQ(static_cast<std::size_t>(preview::kPhotos[i]), i);
        EXPECT_EQ(preview::photoName(preview::kPhotos[i]), kNames[i]);
    }
}

}  // namespace
