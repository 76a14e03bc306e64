#pragma once

#include "formats/Graphic.h"

#include <QString>

#include <memory>

namespace ov::explorer {

// Why a picture did not load: the file could not be read at all, it was refused although
// it may be fine (an unsupported variant, a size beyond the bounds, too little memory), or
// its data is damaged.
enum class LoadFailure { None, Unreadable, Refused, Damaged };

struct PictureLoad
{
    std::shared_ptr<const ov::formats::Graphic> graphic;
    LoadFailure failure = LoadFailure::None;
    QString error;
    bool ok() const { return failure == LoadFailure::None; }
};

// Reads a picture by its extension (".ovg" included); safe to call on a worker thread.
PictureLoad loadPicture(const QString &path);

// Sorts a decoder's message: only data the decoder found broken counts as damaged.
LoadFailure classifyDecodeError(const QString &error);

} // namespace ov::explorer
