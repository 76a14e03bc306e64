/*
 * Hands a picture to an outside editor program and keeps the editor switches in step with whether
 * that program exists. Both functions check the editor path with isExecutableFile before relying
 * on it.
 */
#include "output/ExternalEditor.h"

#include "formats/BmpCodec.h"
#include "platform/AtomicFile.h"
#include "platform/HandOverFolder.h"
#include "platform/OutsidePrograms.h"

namespace ov::output {

bool SendToExternalEditor(const QImage &picture, const QString &editorPath, QString *error, QString *file)
{
    if (picture.isNull()) {
        if (error)
            *error = QStringLiteral("no picture");
        return false;
    }
    if (!ov::platform::isExecutableFile(editorPath)) {
        if (error)
            *error = editorPath;
        return false;
    }
    // Each call gets a new file in the hand-over folder, so an editor still open on an earlier
    // picture keeps its own file.
    const QString target = ov::platform::HandOverFolder::newFile(QStringLiteral("OV_TmpPic"), QStringLiteral(".bmp"), error);
    if (target.isEmpty())
        return false;
    if (!ov::platform::writeFileAtomically(target, ov::formats::encodeBmp(picture, ov::formats::PixelFormat::Bit24), error))
        return false;
    // *file is set before the start, so the caller learns which file was written even when the
    // editor fails to start.
    if (file)
        *file = target;
    if (!ov::platform::startProgram(editorPath, {target})) {
        if (error)
            *error = editorPath;
        return false;
    }
    return true;
}

bool EditorSwitchClick(bool checkedNow, bool &option, const QString &editorPath, const std::function<void()> &openOptions)
{
    if (!checkedNow)
        option = false;
    else if (ov::platform::isExecutableFile(editorPath))
        option = true;
    else if (openOptions)
        openOptions(); // may choose the editor and set the option itself
    // Checked again after openOptions, which may have changed the option or the path, so the
    // option never stays on without an executable editor.
    const bool shown = option && ov::platform::isExecutableFile(editorPath);
    option = shown;
    return shown;
}

} // namespace ov::output
