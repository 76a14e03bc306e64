#pragma once

#include "document/AnnotationDialogs.h"
#include "document/Annotations.h"

#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QWidget;

namespace ov::app {
class CommandSet;
class IDialogService;
} // namespace ov::app
namespace ov::i18n {
class ITextSource;
}

namespace ov::document {

class PictureView;
class TDocument;

// What the annotation commands read of the options.
struct AnnotationOptions
{
    int textPoints = 10;
    int textColour = 2;
    QString fontName = QStringLiteral("Liberation Sans");
};

// Text, footnote, border, numbering circles and the coordinate grid: commands that draw
// into the current picture. Every change is computed first and replaces the picture only
// as a whole; the undo copy is taken once the user has confirmed, so a cancelled dialog
// keeps the previous undo step.
class AnnotationCommands : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        TDocument *document = nullptr;
        PictureView *view = nullptr;
        ov::app::IDialogService *dialogs = nullptr;
        const ov::i18n::ITextSource *texts = nullptr;
        QWidget *parent = nullptr;
        std::function<AnnotationOptions()> options;
        std::function<void(const QString &)> setStatusText; // status panel 0
        std::function<void()> afterResize;
        // A crop frame takes presses before numbering does.
        std::function<bool()> frameActive;
        // The dialogs' answers; the real dialogs when left empty.
        std::function<std::optional<BorderChoice>()> askBorder;
        std::function<std::optional<NumberingChoice>()> askNumbering;
        // Moves the system pointer by a step (arrow keys in numbering mode).
        std::function<void(QPoint delta)> movePointer;
        std::function<QPoint()> pointerInPicture;
        std::function<QSize()> screenSize; // the default size of a tiled picture
        std::function<void(bool on)> confinePointer; // while a text waits to be placed
        std::function<bool()> pictureFits;           // the whole picture shows: keys confine the pointer
        // The pointer as the screen shows it at a press (inserted into the picture).
        std::function<QImage()> pointerImage;
        // The pointer dialog's choice; the real dialog when left empty.
        std::function<std::optional<int>()> askPointer;
    };
    explicit AnnotationCommands(Services services, QObject *parent = nullptr);
    ~AnnotationCommands() override;

    ov::app::CommandSet &commands() { return *m_commands; }
    DrawingSurface &surface() { return m_surface; }

    void TxtInpMenuItemClick();
    void FeetLineMenuItemClick();
    void BorderMenuItemClick();
    void NumMenuItemClick();
    void CoordNetMenuItemClick();
    // The marker entries were opened from the "&Grafik" submenu: the next choice also starts.
    void setMarkerFromMenu(bool on) { m_markerFromMenu = on; }
    // "Bitmap kacheln...": a new picture covered with copies of a bitmap file.
    void Kacheln1Click();
    // Pointer n (1 to 20) waits to be inserted at the next left press on the picture.
    void ArmCursorInsertion(int number);
    bool cursorInsertPending() const { return m_cursorPending; }
    // The marker: one stroke per start, in the chosen colour and width.
    void StartMarker();
    void SelectMarker(int index);
    int markerIndex() const { return m_markerIndex; }
    bool markerDrawing() const { return m_markerDrawing; }

    bool textPending() const { return m_textPending; }
    bool numberingMode() const { return m_numbering; }
    bool gridShown() const { return m_gridOn; }
    // A press the cutters must leave alone (a text waits to be placed).
    bool takesPressFirst() const { return m_textPending || m_markerDrawing || m_cursorPending; }

    // Keys: Enter places the next number before the cutters see it; Esc ends numbering or
    // a waiting text; arrows move the pointer while numbering.
    bool wantsKeyFirst(const QKeyEvent &event) const;
    bool wantsKey(const QKeyEvent &event) const;
    bool keyPress(const QKeyEvent &event);
    // The marker by keyboard: Shift puts the pen down at the pointer, Shift+arrows draw by 1
    // pixel (15 with Ctrl), plain arrows move the pointer, releasing Shift ends the stroke.
    bool wantsMarkerKey(const QKeyEvent &event) const;
    bool markerKeyPress(const QKeyEvent &event);
    bool markerKeyRelease(const QKeyEvent &event);

    void press(QPoint at);
    void move(QPoint at, bool leftHeld);
    void release();

private:
    void buildCommands();
    bool replace(BitmapResult result, const QString &error, bool takeUndo);
    const Bitmap *bitmap() const;
    QString text(const QString &key, const QString &fallback) const;
    void message(const QString &text);
    void applyTextFont();
    void setNumberingCursor(bool on);
    void endTextPending();
    void endCursorPending();

    Services m_s;
    std::unique_ptr<ov::app::CommandSet> m_commands;
    DrawingSurface m_surface;
    bool m_textPending = false;
    QString m_insertText;
    bool m_numbering = false;
    int m_nextNumber = 1, m_lastNumber = 0;
    bool m_gridOn = false;
    std::unique_ptr<ov::formats::Graphic> m_gridBackup;
    quint64 m_gridRevision = 0;
    bool m_ownChange = false;
    int m_markerIndex = 0;
    bool m_markerDrawing = false;
    bool m_markerFromMenu = false;
    bool m_cursorPending = false;
    bool m_cursorInserted = false; // the press placed a pointer: its release resets the shape
    bool m_stroking = false;
    bool m_keyStroke = false;
    QPoint m_lastStrokePoint;
};

// The marker of a marker table index: colour and pen width (red, width 5 beyond the table).
struct MarkerPen
{
    QColor colour;
    int width;
};
MarkerPen MarkerPenOf(int index);
// The object names and design captions of the twelve marker entries.
QStringList MarkerEntryNames();

// The program's own pointers: 1 the text placement (a cross with an A), 22 numbering (a
// circle holding 10). Hot spot at the top-left corner.
QCursor OwnCursor(int number);

} // namespace ov::document
