// A reader for the rich-text (RTF) subset that the program's reference
// documents use, into a QTextDocument: paragraphs with alignment, indents
// and spacing; bold, italic, underline, strike-out, super- and subscript;
// font sizes, the font table's families (monospace for the "modern"
// family) and the colour table's colours; tabs, line breaks, bullets,
// quotes and dashes; "\'hh" bytes (Windows-1252) and "\u" characters;
// headings by outline level; tables (rows of cells); and the visible text
// of fields (a link's shown text). Destinations it does not know are
// skipped whole: pictures, style sheets, document information and every
// "\*" group. Malformed input never fails: what can be read is shown.
#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Replaces the document's content with the rich text `rtf`. False, with a
// reason in *error, when the text does not begin as rich text does.
bool ReadRichText(const QByteArray& rtf, QTextDocument& document, QString* error);

// The same for a file, read whole; false with the reason when it cannot be
// read.
bool LoadRichTextFile(const QString& path, QTextDocument& document, QString* error);
