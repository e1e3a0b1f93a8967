// The body of an item (a message's text, a link's summary) as the editor
// shows it, and written back from the editor. The body is read and written
// whole: no line is cut, however long.
#pragma once

#include <QString>

class TMail;

// The whole body as text with "\n" line ends (CR LF and lone CR become
// "\n"); empty when it cannot be read.
QString ReadBodyText(TMail& item);

// Replaces the body with `text`: each of its lines (as a memo shows them:
// "a\nb" is two lines, "" none) followed by CR LF, "Document Type"
// "text/plain", and nothing of a longer old body left behind. True when all
// was written.
bool WriteBodyText(TMail& item, const QString& text);
