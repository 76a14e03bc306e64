#pragma once

#include <QSize>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace ov::app {
class TBaseModalForm;
}

namespace ov::document {

// The small dialogs of the pixel operations. Each is modal, translated, centred on its
// owner, and answers nothing when cancelled.

// "Rot, Grün, Blau Kanäle modifizieren": three values 0..255 (red, green, blue).
std::optional<std::array<int, 3>> AskChannelShift(QWidget *owner);
// "Benutzerdefiniertes Antialiasing": a strength 0..100.
std::optional<int> AskSmoothStrength(QWidget *owner);
// New picture size, each side limited to the screen's.
std::optional<QSize> AskNewPictureSize(QWidget *owner, QSize preset, QSize maximum);
// "Grafik skalieren": the track position -4..4.
std::optional<int> AskPersistentScale(QWidget *owner);
// "Ansicht skalieren": the view size in pixels (up to 1600 x 1200).
std::optional<QSize> AskViewSize(QWidget *owner, QSize preset);

// The dialogs themselves, built and translated but not shown (the Ask functions show them;
// tests and the language check look at them). *read gives the current choice.
std::unique_ptr<ov::app::TBaseModalForm> NewChannelShiftForm(QWidget *owner, std::function<std::array<int, 3>()> *read);
std::unique_ptr<ov::app::TBaseModalForm> NewSmoothStrengthForm(QWidget *owner, std::function<int()> *read);
std::unique_ptr<ov::app::TBaseModalForm> NewPictureSizeForm(QWidget *owner, QSize preset, QSize maximum,
                                                            std::function<QSize()> *read);
std::unique_ptr<ov::app::TBaseModalForm> NewPersistentScaleForm(QWidget *owner, std::function<int()> *read);
std::unique_ptr<ov::app::TBaseModalForm> NewViewSizeForm(QWidget *owner, QSize preset, std::function<QSize()> *read);

} // namespace ov::document
