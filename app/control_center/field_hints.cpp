/*
 * Shows hints inside empty edits and colours invalid input. All state lives on the field as
 * dynamic properties: its hint, whether the placeholder is showing, and the echo mode to restore.
 * SetHint must come first, since ShowPlaceholders skips fields without a hint; a watcher then
 * removes the placeholder when the user enters the field.
 */
#include "app/control_center/field_hints.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QToolTip>

namespace {

constexpr char kHint[] = "qvHint";
constexpr char kPlaceholder[] = "qvPlaceholder";
constexpr char kMask[] = "qvMask";
const QColor kErrorColour(255, 0, 0);

QFont PlaceholderFont() {
  QFont font(QStringLiteral("Arial Narrow"));
  font.setPointSize(8);
  return font;
}

void SetBase(QLineEdit* field, const QColor& colour) {
  QPalette palette = field->palette();
  palette.setColor(QPalette::Base, colour);
  field->setPalette(palette);
}

// Entering a field that shows its placeholder empties it for typing.
class HintWatcher : public QObject {
 public:
  using QObject::QObject;
  // A mouse press counts as well, because a field that already has the focus gets no FocusIn.
  // Returning false lets the event go on to the field. The cast relies on SetHint installing this
  // on line edits only.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
      RemovePlaceholder(static_cast<QLineEdit*>(watched));
    }
    return false;
  }
};

}  // namespace

void SetHint(QLineEdit* field, const QString& hint) {
  field->setProperty(kHint, hint);
  // The field owns its watcher, which is deleted with it.
  field->installEventFilter(new HintWatcher(field));
}

bool ShowsPlaceholder(const QWidget* field) { return field->property(kPlaceholder).toBool(); }

void ShowPlaceholders(QWidget* sheet) {
  for (QLineEdit* field : sheet->findChildren<QLineEdit*>()) {
    const QString hint = field->property(kHint).toString();
    // A field already showing its placeholder is read-only and is skipped, so its saved echo mode
    // is not overwritten with Normal.
    if (field->isReadOnly() || !field->text().isEmpty() || hint.isEmpty()) continue;
    field->setProperty(kMask, static_cast<int>(field->echoMode()));
    field->setEchoMode(QLineEdit::Normal);
    SetBase(field, QToolTip::palette().color(QPalette::ToolTipBase));
    field->setFont(PlaceholderFont());
    field->setReadOnly(true);
    field->setProperty(kPlaceholder, true);  // first: the text below is no change
    field->setText(hint);
  }
}

void RemovePlaceholder(QLineEdit* field) {
  if (!ShowsPlaceholder(field)) return;
  field->clear();  // still marked: emptying it is no change either
  field->setProperty(kPlaceholder, false);
  field->setEchoMode(static_cast<QLineEdit::EchoMode>(field->property(kMask).toInt()));
  field->setReadOnly(false);
  // A default QFont sets no attributes of its own, so the field inherits again.
  field->setFont(QFont());  // the sheet's font again
  SetBase(field, QApplication::palette(field).color(QPalette::Base));
}

void RemovePlaceholders(QWidget* sheet) {
  for (QLineEdit* field : sheet->findChildren<QLineEdit*>()) RemovePlaceholder(field);
}

void ShowValidity(QLineEdit* field, bool valid) {
  // Keeps a hint from being judged and coloured as if it were input.
  if (ShowsPlaceholder(field)) return;
  QPalette palette = field->palette();
  palette.setColor(QPalette::Text, valid ? QApplication::palette(field).color(QPalette::Text) : kErrorColour);
  field->setPalette(palette);
}

bool IsValidServerName(const QString& text) {
  return !text.contains(QLatin1Char(' ')) && !text.contains(QLatin1Char('@'));
}

// " 42 " gives 42; "4x", an empty text and 3000000000, which overflows, give 0.
int32_t NumberOrZero(const QString& text) {
  bool ok = false;
  const int32_t number = text.trimmed().toInt(&ok);
  return ok ? number : 0;
}
