// Placeholders: an empty edit with a hint shows the hint in its place, in
// the placeholder font on the tool-tip colour, read-only and unmasked,
// until the user enters the field or the sheet is left. A field showing its
// placeholder counts as empty: it never marks its sheet modified, never
// names a node and is never saved.
//
// Field checks: a field's text is shown in the error colour while it is
// invalid; it is never refused.
#pragma once

#include <QString>

#include <cstdint>

class QLineEdit;
class QWidget;

// Gives `field` its hint; entering the field removes its placeholder.
void SetHint(QLineEdit* field, const QString& hint);

bool ShowsPlaceholder(const QWidget* field);

// On every editable, empty edit with a hint below `sheet`: the placeholder.
void ShowPlaceholders(QWidget* sheet);
// The field as it was: empty, editable, its mask back, normal font and
// colour. Nothing when it shows no placeholder.
void RemovePlaceholder(QLineEdit* field);
// RemovePlaceholder on every edit below `sheet`.
void RemovePlaceholders(QWidget* sheet);

// Unless the field shows its placeholder: its text in the normal colour
// when valid, else in red.
void ShowValidity(QLineEdit* field, bool valid);

// The number a field holds (blanks around it allowed), 0 when it holds none.
int32_t NumberOrZero(const QString& text);

// The server-name check: no blank and no at sign.
bool IsValidServerName(const QString& text);
