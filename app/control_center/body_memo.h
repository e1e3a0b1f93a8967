// An item's body in the editor's memo: an HTML body as the plain text a
// reader sees, any other body whole, as it is stored.
#pragma once

class QPlainTextEdit;
class TMail;

// Fills the memo, one line of the memo per line of the body.
void LoadBodyMemo(QPlainTextEdit& memo, TMail& item);
