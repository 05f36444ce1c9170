#pragma once
// Reads rich text (RTF) into a text document for the instructions window. Runs on the thread that
// owns the document.
class QByteArray;
class QTextDocument;

namespace rtf {

// Replaces the content of document with the text of rtf and its formatting, and returns true.
// Returns false, leaving document untouched, when rtf does not begin with "{\rtf": the caller
// then shows the bytes as plain text. A file cut short shows all that was read before its end.
// Where the system lacks a font of the file, the text draws in the document's default font (the
// view's), or in the system's fixed-pitch font for a fixed-pitch one.
bool ReadRtf(const QByteArray& rtf, QTextDocument& document);

}  // namespace rtf
