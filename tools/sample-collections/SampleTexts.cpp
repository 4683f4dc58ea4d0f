/*
 * Supplies the English text table of a sample collection. One function turns a TextContext into
 * key and text pairs for the picker's widgets, dialogs, scheme tips, about box and host add-on.
 * The collection name is put into several captions. The motto and description appear both as plain
 * texts and inside two small HTML documents, where they are escaped so their characters cannot
 * open tags or entities.
 */
#include "SampleTexts.h"

namespace Velmar {
namespace Samples {

// Builds a new list on each call from the context alone, with nothing kept between calls. Two
// contexts therefore give two independent tables with the same keys in the same order, differing
// only where name, motto or description are inserted.
QList<QPair<QString, QString>> collectionTexts(const TextContext &context)
{
    // The name goes into the HTML texts escaped and into every other text raw, because those are
    // shown as plain strings.
    const QString &name = context.name;
    // The multi-argument arg() fills %1 and %2 in a single pass. A name or description that itself
    // contains "%1" or "%2" is therefore inserted literally and not replaced again. toHtmlEscaped
    // turns <, > and & (and quotes) into entities, so a name such as "Sand & Stone" shows as
    // written inside the h3 and p elements.
    const QString licence = QStringLiteral(
        "<h3>%1</h3>"
        "<p>%2</p>"
        "<p>This is sample data made for trying out and testing the colour picker. The colours were"
        " computed from lightness, chroma and hue steps; their codes and names follow a simple"
        " pattern and stand for no paint or product on sale.</p>"
        "<p>You may copy, change and share these sample files freely.</p>")
                                .arg(name.toHtmlEscaped(), context.description.toHtmlEscaped());
    // %1 occurs twice, in the title element and in the h1, and arg() fills both occurrences. The
    // motto goes into an em element and the description into its own paragraph. The meta line
    // declares UTF-8 for any non-ASCII letters in these texts. Unlike the licence, this is a whole
    // HTML document with head and body.
    const QString mottoPage = QStringLiteral(
        "<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>"
        "<h1>%1</h1><p><em>%2</em></p><p>%3</p></body></html>")
                                  .arg(name.toHtmlEscaped(), context.motto.toHtmlEscaped(),
                                       context.description.toHtmlEscaped());

    return {
        // Main widget and its links.
        {QStringLiteral("color.palette.caption"), QStringLiteral("Colour picker – %1").arg(name)},
        {QStringLiteral("color.palette.motto"), context.motto},
        {QStringLiteral("color.palette.copyright"), QStringLiteral("Sample data – free to share")},
        {QStringLiteral("motto"), mottoPage},
        {QStringLiteral("license.copyright"), licence},
        // Palette files.
        {QStringLiteral("common.filedialog.palettefile.filtername"), QStringLiteral("Colour palettes")},
        {QStringLiteral("common.filedialog.textfile.filtername"), QStringLiteral("Colour lists as text")},
        {QStringLiteral("common.filedialog.palettefile.defaultfilename"),
         QStringLiteral("My %1 palette.palette").arg(name)},
        {QStringLiteral("common.filedialog.palettefile.opendialogcaption"), QStringLiteral("Open a palette")},
        {QStringLiteral("common.filedialog.palettefile.savedialogcaption"), QStringLiteral("Save My palette")},
        {QStringLiteral("mypalette.palette.load"), QStringLiteral("Load")},
        {QStringLiteral("mypalette.palette.save"), QStringLiteral("Save")},
        // My palette.
        {QStringLiteral("mypalette.note.instructions"),
         QStringLiteral("Drag colours here to collect them. Add a note for the palette.")},
        {QStringLiteral("mypalette.clearpalettebutton.question"),
         QStringLiteral("Take every colour out of My palette?")},
        {QStringLiteral("common.confirmation.dialog.caption"), QStringLiteral("Please confirm")},
        // Capsure and the nearest colour.
        {QStringLiteral("capsure.dialog.caption"), QStringLiteral("Colours from the Capsure scan")},
        {QStringLiteral("capsure.dialog.todo"), QStringLiteral("Choose the colour to go to")},
        {QStringLiteral("colormatcher.dialog.caption"), QStringLiteral("Nearest colour")},
        // Mood filter.
        {QStringLiteral("mood.filter.all.moods"), QStringLiteral("All moods")},
        {QStringLiteral("mood.filter.exterior.colors"), QStringLiteral("Exterior colours")},
        {QStringLiteral("do.not.show.mto"), QStringLiteral("Hide made-to-order colours")},
        {QStringLiteral("tiptext.mood.fresh.button"), QStringLiteral("Fresh: clear, light and airy")},
        {QStringLiteral("tiptext.mood.warm.button"), QStringLiteral("Warm: sunlit and welcoming")},
        {QStringLiteral("tiptext.mood.calm.button"), QStringLiteral("Calm: soft, greyed and quiet")},
        {QStringLiteral("tiptext.mood.rich.button"), QStringLiteral("Rich: deep and saturated")},
        {QStringLiteral("tiptext.mood.offwhite.button"), QStringLiteral("Off-white: whites with a hint of colour")},
        {QStringLiteral("tiptext.mood.neutral.button"), QStringLiteral("Neutral: greys and stones")},
        // Search field.
        {QStringLiteral("color.palette.enter.search.text"), QStringLiteral("Code or name")},
        {QStringLiteral("color.palette.search.no.match"), QStringLiteral("No match")},
        // Tab bar.
        {QStringLiteral("tab.bar.color.schemes.caption"), QStringLiteral("Schemes")},
        {QStringLiteral("tab.bar.products.caption"), QStringLiteral("Products")},
        {QStringLiteral("tab.bar.color.trendset.caption"), QStringLiteral("Trends")},
        {QStringLiteral("tab.bar.textures.caption"), QStringLiteral("Textures")},
        // Colour schemes.
        {QStringLiteral("harmonizer.palette.scheme.harmonic"), QStringLiteral("Harmonic")},
        {QStringLiteral("harmonizer.palette.scheme.contrast"), QStringLiteral("Contrast")},
        {QStringLiteral("harmonizer.palette.scheme.wide.contrast"), QStringLiteral("Wide contrast")},
        {QStringLiteral("harmonizer.palette.scheme.dynamic"), QStringLiteral("Dynamic")},
        {QStringLiteral("harmonizer.palette.scheme.dramatic"), QStringLiteral("Dramatic")},
        {QStringLiteral("harmonizer.palette.scheme.tonal.neutral"), QStringLiteral("Tonal neutral")},
        {QStringLiteral("harmonizer.palette.scheme.complementary.neutral"), QStringLiteral("Compl. neutral")},
        {QStringLiteral("harmonizer.palette.scheme.natural.neutral"), QStringLiteral("Natural neutral")},
        {QStringLiteral("tiptext.harmonizer.palette.scheme.harmonic"),
         QStringLiteral("Harmonic\nNeighbouring hues at a similar depth")},
        {QStringLiteral("tiptext.harmonizer.palette.scheme.contrast"),
         QStringLiteral("Contrast\nThe hue across the wheel")},
        {QStringLiteral("tiptext.harmonizer.palette.scheme.wide.contrast"),
         QStringLiteral("Wide contrast\nThe two hues either side of the opposite one")},
        {QStringLiteral("tiptext.harmonizer.palette.scheme.dynamic"),
         QStringLiteral("Dynamic\nThree hues spread evenly round the wheel")},
        {QStringLiteral("tiptext.harmonizer.palette.scheme.dramatic"),
         QStringLiteral("Dramatic\nDeep colours to set against a neutral")},
        {QStringLiteral("tiptext.harmonizer.palette.scheme.tonal.neutral"),
         QStringLiteral("Tonal neutral\nGreys that share the colour's hue")},
        {QStringLiteral("tiptext.harmonizer.palette.scheme.complementary.neutral"),
         QStringLiteral("Complementary neutral\nGreys leaning to the opposite hue")},
        {QStringLiteral("tiptext.harmonizer.palette.scheme.natural.neutral"),
         QStringLiteral("Natural neutral\nWhites and stones of the same hue")},
        {QStringLiteral("harmonizer.drag.drop.message"), QStringLiteral("Drag a colour into My palette")},
        // Textures.
        {QStringLiteral("textures.select.message"), QStringLiteral("Choose a colour to see it on a surface")},
        // About box.
        {QStringLiteral("aboutbox.caption"), QStringLiteral("About %1").arg(name)},
        {QStringLiteral("aboutbox.main"), name},
        {QStringLiteral("aboutbox.copyright"), QStringLiteral("Sample collection – invented colours, free to share")},
        {QStringLiteral("aboutbox.version"), QStringLiteral("Version")},
        {QStringLiteral("aboutbox.qt.license.button"), QStringLiteral("About Qt")},
        {QStringLiteral("aboutbox.close.button"), QStringLiteral("Close")},
        // Host add-on.
        {QStringLiteral("revit.selectcolor.button"), QStringLiteral("Use this colour")},
        {QStringLiteral("revit.ribbon.panelname"), QStringLiteral("Colours")},
        {QStringLiteral("revit.ribbon.pickbuttonname"), QStringLiteral("PickColour")},
        {QStringLiteral("revit.ribbon.pickbuttontext"), QStringLiteral("Pick\ncolour")},
        {QStringLiteral("revit.ribbon.pickbuttontooltip"),
         QStringLiteral("Choose a colour from %1 and the other collections").arg(name)},
        {QStringLiteral("revit.toolbar.toolbarname"), QStringLiteral("Colour picker")},
        {QStringLiteral("revit.toolbar.pickbuttonname"), QStringLiteral("PickColourToolbar")},
        {QStringLiteral("revit.toolbar.pickbuttontext"), QStringLiteral("Pick colour")},
        {QStringLiteral("revit.toolbar.pickbuttontooltip"), QStringLiteral("Open the colour picker")},
    };
}

} // namespace Samples
} // namespace Velmar
