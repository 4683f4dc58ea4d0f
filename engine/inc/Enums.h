#pragma once

namespace Velmar {

// Moods of a page or colour; AllMoods is only a filter value.
enum Mood {
    NoMood = 0,
    Fresh = 1,
    Warm = 2,
    Calm = 3,
    Rich = 4,
    OffWhite = 5,
    Neutral = 6,
    AllMoods = 7
};

// Direction of a roll through the cards.
enum Direction {
    Forward = 0,
    Backward = 1
};

// Tab pages as bits, so a collection can allow any combination.
enum TabBarPage {
    NoTabBarPage = 0,
    PageOfColorSchemes = 1,
    PageOfProducts = 2,
    PageOfColorTrendset = 4,
    PageOfTextures = 8
};

enum SchemeKind {
    NoScheme = 0,
    HarmonicScheme = 1,
    ContrastScheme = 2,
    WideContrastScheme = 3,
    DynamicScheme = 4,
    DramaticScheme = 5,
    NeutralScheme = 6,
    TonalNeutralScheme = 7,
    ComplementaryNeutralScheme = 8,
    NaturalNeutralScheme = 9
};

enum PaletteFileFormat {
    PaletteXmlFormat = 0,
    PaletteTextFormat = 1
};

} // namespace Velmar
