#pragma once

#include <QString>

namespace Velmar {

// A collection's text as mark-up for a tooltip, read exactly as written:
// escaped, so tags and entities show as text; runs of spaces kept, where
// HTML would fold them into one; each "\n" a line break. Lines keep their
// natural width, where Qt would word-wrap a tooltip into a narrow box; only
// a line that would pass half the screen wraps, at half the screen.
QString htmlText(const QString &text);

// The text's lines escaped and joined by line breaks, without an element:
// for htmlBlock, among other such lines.
QString htmlLines(const QString &text);

// A tooltip's block around lines made by htmlLines (and mark-up around
// them) that keeps spaces and lines as written: lines unwrapped, or, when
// a line of plainText would pass half the screen, wrapped at that width.
// style is added to the block's style attribute.
QString htmlBlock(const QString &lines, const QString &plainText, const QString &style = QString());

} // namespace Velmar
