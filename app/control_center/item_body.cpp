/*
 * Converts an item's stored CP1252 bytes to editor text and back, mapping CR LF line ends to "\n"
 * on reading and restoring them on writing.
 */
#include "app/control_center/item_body.h"

#include <brontel/mail.h>

#include <QStringList>

#include <string>

#include "app/text_convert.h"

QString ReadBodyText(TMail& item) {
  const int32_t size = item.ContentSize();
  if (size <= 0) return QString();
  std::string bytes(static_cast<size_t>(size), '\0');
  item.Seek(0);
  const int32_t read = item.Read(bytes.data(), size);
  if (read <= 0) return QString();
  // Read may deliver fewer bytes than asked for; the unfilled zero bytes must not reach the text.
  bytes.resize(static_cast<size_t>(read));
  QString text = FromCp1252(bytes);
  // CR LF goes first: replacing lone CR before it would turn one line end into two.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

bool WriteBodyText(TMail& item, const QString& text) {
  const QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  std::string body;
  for (const QString& line : lines) body += ToCp1252(line) + "\r\n";
  bool written = item.String("Document Type", "text/plain") == 1;
  item.Seek(0);
  if (!body.empty()) {
    written = item.Write(body.data(), static_cast<int32_t>(body.size())) == static_cast<int32_t>(body.size()) &&
              written;
  }
  item.ContentTruncate();
  return written;
}
