/*
 * Converts an item's body to display text by its document type: HTML through the engine's
 * plain-text conversion, other types as read, less one closing line break.
 */
#include "app/control_center/body_memo.h"

#include <brontel/mail.h>
#include <brontel/plain_text.h>

#include <QPlainTextEdit>
#include <QString>

#include <cstring>

#include "app/control_center/item_body.h"
#include "app/text_convert.h"

namespace {

QString PlainTextOfHtml(TMail& item) {
  char* text = _GetPlainTextContent(&item);
  QString shown = text == nullptr ? QString() : FromCp1252(text);
  // Freed only after the text was converted into a string of its own.
  _FreePlainTextContent(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

}  // namespace

void LoadBodyMemo(QPlainTextEdit& memo, TMail& item) {
  const bool html = std::strcmp(item.String("Document Type"), "text/html") == 0;
  QString text = html ? PlainTextOfHtml(item) : ReadBodyText(item);
  // The break that ends the last line starts no line of its own.
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  memo.setPlainText(text);
}
