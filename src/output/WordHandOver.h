#pragma once

#include <QImage>
#include <QString>

namespace ov::output {

enum class WordHandOverResult { Started, NoWordProcessor, NotWritten, NoPicture };

// "WinWord": the picture goes into a new document of the word processor. It is written as
// a Flat ODF text file of its own in the private hand-over folder and opened as a template
// ("soffice -n"), so the user gets a new untitled document holding the picture.
// *error names the cause of a failure.
WordHandOverResult WordClick(const QImage &picture, QString *error = nullptr);

} // namespace ov::output
