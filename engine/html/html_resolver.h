// The variable resolver a document hands each template variable to. The tag
// dictionary implements it; a document without a resolver recognises no
// variables.
#pragma once

class THTMLDocument;

class THTMLResolver {
 public:
  // Called from inside THTMLDocument::Write, on the writing thread, when a
  // variable's closing byte arrives. `name` holds `length` bytes (0 to 256,
  // not terminated, blanks collapsed, carriage returns removed) and is valid
  // only during the call. Returns nonzero when it handled the variable, which
  // it does by writing the value into `document` with Write; 0 to refuse,
  // and the document then keeps the variable as literal text.
  virtual int Resolve(THTMLDocument& document, const char* name, int length) = 0;

 protected:
  ~THTMLResolver() = default;
};
