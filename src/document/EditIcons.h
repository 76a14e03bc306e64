#pragma once

#include <QIcon>

namespace ov::document {

// The palette buttons of the editing commands. Drawn in code, so each size is sharp.
enum class EditIcon { MirrorH, MirrorV, Rotate, Invert, Grey, Lighter, Darker, Contrast, Channels, Smooth, Scale, Cutter, CropFrame };

QIcon editIcon(EditIcon which);

} // namespace ov::document
