#include "document/AnnotationCommands.h"

#include "app/commands/CommandSet.h"
#include "app/dialogs/DialogService.h"
#include "document/Document.h"
#include "document/CropFrame.h"
#include "document/PictureView.h"
#include "document/PointerDialog.h"
#include "document/PointerShapes.h"
#include "formats/BmpCodec.h"
#include "formats/Conversion.h"
#include "i18n/TextSource.h"
#include "platform/AtomicFile.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QBitmap>
#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>

namespace ov::document {

using ov::app::CommandGroup;
using ov::app::CommandSet;

QCursor OwnCursor(int number)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    if (number == 22) {
        p.setBrush(Qt::white);
        p.drawEllipse(QRect(0, 0, 20, 20));
        QFont f;
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, 21, 21), Qt::AlignCenter, QStringLiteral("10"));
    } else {
        // An outlined cross at the upper left, the letter A below and right of it.
        p.setBrush(Qt::white);
        p.drawRect(QRect(3, 0, 2, 9));
        p.drawRect(QRect(0, 3, 9, 2));
        QFont f;
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(8, 8, 14, 14), Qt::AlignCenter, QStringLiteral("A"));
    }
    p.end();
    return QCursor(pm, 0, 0);
}

MarkerPen MarkerPenOf(int index)
{
    static const QColor colours[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 0, 0),
                                     QColor(255, 255, 0), QColor(0, 128, 0), QColor(192, 192, 192)};
    if (index < 0 || index > 11)
        return {colours[0], 5};
    // Pairs of one colour: the even tag thin (5), the odd one thick (10).
    return {colours[index / 2], index % 2 == 0 ? 5 : 10};
}

QStringList MarkerEntryNames()
{
    return {QStringLiteral("RedThinMenuItem"),    QStringLiteral("RedFatMenuItem"),   QStringLiteral("BlueThinMenuItem"),
            QStringLiteral("BlueFatMenuItem"),    QStringLiteral("BlackThinMenuItem"), QStringLiteral("BlackFatMenuItem"),
            QStringLiteral("YelThinMenuItem"),    QStringLiteral("YelFatMenuItem"),   QStringLiteral("GreenThinMenuItem"),
            QStringLiteral("GreenFatMenuItem"),   QStringLiteral("SilverThinMenuItem"), QStringLiteral("SilverFatMenuItem")};
}

namespace {

// A marker entry shows its colour as a bar: the whole height for the thick pens, 12 pixels
// lower for the thin ones.
QIcon markerBar(int index)
{
    QPixmap pm(48, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const MarkerPen pen = MarkerPenOf(index);
    p.fillRect(pen.width == 10 ? QRect(0, 0, 48, 16) : QRect(0, 4, 48, 4), pen.colour);
    return QIcon(pm);
}

} // namespace

AnnotationCommands::AnnotationCommands(Services services, QObject *parent) : QObject(parent), m_s(std::move(services))
{
    buildCommands();
    if (PictureView *view = m_s.view) {
        connect(view, &PictureView::picturePressed, this, [this](const QPoint &at, Qt::MouseButton button, Qt::KeyboardModifiers) {
            if (button == Qt::LeftButton)
                press(at);
        });
        connect(view, &PictureView::pictureMoved, this, [this](const QPoint &at, Qt::MouseButtons buttons) {
            move(at, buttons & Qt::LeftButton);
        });
        connect(view, &PictureView::pictureReleased, this, [this](const QPoint &, Qt::MouseButton button) {
            if (button == Qt::LeftButton)
                release();
        });
    }
    connect(m_s.document, &TDocument::pictureChanged, this, [this] {
        if (m_ownChange)
            return;
        // A new picture starts with a fresh drawing surface and no waiting text.
        if (!m_s.document->lastChangeWasEdit())
            m_surface = DrawingSurface{};
        if (m_textPending)
            endTextPending();
        if (m_cursorPending)
            endCursorPending();
    });
}

AnnotationCommands::~AnnotationCommands() = default;

void AnnotationCommands::buildCommands()
{
    m_commands = std::make_unique<CommandSet>(m_s.parent);
    CommandSet &c = *m_commands;
    auto command = [&](const char *name, const QString &caption, void (AnnotationCommands::*slot)(),
                       const QKeySequence &keys = {}) {
        QAction *a = c.add(name, caption, CommandGroup::Edit, keys);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    command("TxtInpMenuItem", QStringLiteral("Te&xt einfügen..."), &AnnotationCommands::TxtInpMenuItemClick,
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    command("FeetLineMenuItem", QStringLiteral("Fuß&note einfügen..."), &AnnotationCommands::FeetLineMenuItemClick,
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    command("BorderMenuItem", QStringLiteral("&Rahmen erzeugen..."), &AnnotationCommands::BorderMenuItemClick);
    command("NumMenuItem", QStringLiteral("Nummerierung..."), &AnnotationCommands::NumMenuItemClick,
            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    QAction *grid = c.addSwitch("CoordNetMenuItem", QStringLiteral("Koordinaten &Gitter"), [this] { return m_gridOn; },
                                CommandGroup::View);
    connect(grid, &QAction::triggered, this, &AnnotationCommands::CoordNetMenuItemClick);

    // "&Mauszeiger einfügen": the twenty shapes and the dialog that shows them.
    QMenu *pointers = c.addSubmenu("MausMenuItem", QStringLiteral("&Mauszeiger einfügen"), CommandGroup::Cursor);
    for (int n = 1; n <= kPointerShapeCount; ++n) {
        QAction *a = c.add(QStringLiteral("Maus%1MenuItem").arg(n).toLatin1().constData(),
                           QString::fromUtf8(pointerShape(n).menuCaption), CommandGroup::Cursor);
        a->setCheckable(true);
        pointers->addAction(a);
        connect(a, &QAction::triggered, this, [this, n] { ArmCursorInsertion(n); });
    }
    pointers->addSeparator();
    QAction *choose = c.add("MausSuchMenuItem", QStringLiteral("Aus&suchen..."), CommandGroup::Cursor,
                            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));
    pointers->addAction(choose);
    connect(choose, &QAction::triggered, this, [this] {
        const auto n = m_s.askPointer ? m_s.askPointer() : AskPointerShape(m_s.parent);
        if (n)
            ArmCursorInsertion(*n);
    });

    QAction *tile = c.add("Kacheln1MenuItem", QStringLiteral("Bitmap kacheln..."), CommandGroup::Always);
    connect(tile, &QAction::triggered, this, &AnnotationCommands::Kacheln1Click);

    QAction *marker = c.add("MarkToolButton", QStringLiteral("Markierstift"), CommandGroup::Edit);
    marker->setIcon(markerBar(m_markerIndex));
    CommandSet::setHint(marker, QStringLiteral("Markierstift: mit gedrückter linker Maustaste in die Grafik zeichnen"));
    connect(marker, &QAction::triggered, this, &AnnotationCommands::StartMarker);
    QMenu *markers = c.addSubmenu("MarkColrPopupMenu", QStringLiteral("Markierstift"));
    auto *group = new QActionGroup(markers);
    const QStringList captions = {QStringLiteral("RotDuenn"),    QStringLiteral("RotFett"),    QStringLiteral("BlauDuenn"),
                                  QStringLiteral("BlauFett"),    QStringLiteral("SchwarzDuenn"), QStringLiteral("SchwarzFett"),
                                  QStringLiteral("GelbDuenn"),   QStringLiteral("GelbFett"),   QStringLiteral("GruenDuenn"),
                                  QStringLiteral("GruenFett"),   QStringLiteral("SilberDuenn"), QStringLiteral("SilberFett")};
    const QStringList names = MarkerEntryNames();
    for (int i = 0; i < 12; ++i) {
        QAction *a = markers->addAction(markerBar(i), captions[i]);
        a->setObjectName(names[i]);
        a->setCheckable(true);
        a->setChecked(i == m_markerIndex);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            SelectMarker(i);
            if (m_markerFromMenu) {
                m_markerFromMenu = false;
                StartMarker();
            }
        });
    }
    // The same entries at the end of "&Grafik": a choice there also starts the marker, one
    // from the tool button's drop-down only chooses it. Each menu says where it opened.
    QMenu *fromGrafik = c.addSubmenu("MarkMenuItem", QStringLiteral("&Markierstift"));
    fromGrafik->addActions(markers->actions());
    connect(fromGrafik, &QMenu::aboutToShow, this, [this] { m_markerFromMenu = true; });
    connect(markers, &QMenu::aboutToShow, this, [this] { m_markerFromMenu = false; });
}

void AnnotationCommands::SelectMarker(int index)
{
    if (index < 0 || index > 11)
        return;
    m_markerIndex = index;
    if (QAction *button = m_commands->find(QStringLiteral("MarkToolButton")))
        button->setIcon(markerBar(index));
    if (QAction *entry = m_commands->find(QStringLiteral("MarkColrPopupMenu")))
        if (entry->menu() && index < entry->menu()->actions().size())
            entry->menu()->actions().at(index)->setChecked(true);
}

void AnnotationCommands::StartMarker()
{
    if (!bitmap())
        return;
    m_s.document->TakeUndoCopy();
    m_markerDrawing = true;
    m_stroking = false;
    if (m_s.view)
        m_s.view->viewport()->setCursor(Qt::CrossCursor);
}

void AnnotationCommands::move(QPoint at, bool leftHeld)
{
    if (m_numbering && m_s.setStatusText)
        m_s.setStatusText(text(QStringLiteral("statbar_set_num_in_gr"), QStringLiteral("Nummerierung")));
    if (!m_stroking || !leftHeld)
        return;
    // Each piece joins the last point with round caps: merged motion events leave no gaps.
    if (const Bitmap *b = bitmap()) {
        const MarkerPen pen = MarkerPenOf(m_markerIndex);
        QString error;
        replace(DrawMarkerStroke(*b, {m_lastStrokePoint, at}, pen.colour, pen.width, &error), error, false);
    }
    m_lastStrokePoint = at;
}

QString AnnotationCommands::text(const QString &key, const QString &fallback) const
{
    QString t = m_s.texts ? m_s.texts->GetText(key) : QString();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\'')))
        t = t.mid(1, t.size() - 2);
    return t.isEmpty() ? fallback : t;
}

void AnnotationCommands::message(const QString &text)
{
    if (m_s.dialogs)
        m_s.dialogs->messageBox(m_s.parent, QString(), text, ov::app::MsgIcon::Error, ov::app::MsgButtons::Ok);
}

const Bitmap *AnnotationCommands::bitmap() const
{
    return m_s.document->isEditable() ? static_cast<const Bitmap *>(m_s.document->graphic()) : nullptr;
}

bool AnnotationCommands::replace(BitmapResult result, const QString &error, bool takeUndo)
{
    if (!result) {
        message(error.isEmpty() ? QStringLiteral("The picture could not be changed.") : error);
        return false;
    }
    TDocument &doc = *m_s.document;
    const QSize before(doc.graphic()->width(), doc.graphic()->height());
    if (takeUndo)
        doc.TakeUndoCopy();
    m_ownChange = true;
    doc.setEditedGraphic(std::make_unique<Bitmap>(std::move(*result)));
    m_ownChange = false;
    if (QSize(doc.graphic()->width(), doc.graphic()->height()) != before && m_s.afterResize)
        m_s.afterResize();
    return true;
}

void AnnotationCommands::applyTextFont()
{
    const AnnotationOptions o = m_s.options ? m_s.options() : AnnotationOptions{};
    m_surface.fontName = o.fontName;
    m_surface.fontPoints = o.textPoints;
    m_surface.fontColour = TextColour(o.textColour);
}

void AnnotationCommands::TxtInpMenuItemClick()
{
    if (!bitmap() || !m_s.dialogs)
        return;
    const QString caption = text(QStringLiteral("inputquery_text_insert"), QStringLiteral("Text einfügen"));
    const auto value = m_s.dialogs->inputText(m_s.parent, caption, text(QStringLiteral("inputquery__insert_txt"),
                                                                        QStringLiteral("Text:")), m_insertText);
    if (!value || !bitmap())
        return;
    m_insertText = *value;
    m_s.document->TakeUndoCopy();
    m_textPending = true;
    if (m_s.confinePointer)
        m_s.confinePointer(true);
    if (m_s.view)
        m_s.view->viewport()->setCursor(OwnCursor(1));
}

void AnnotationCommands::endTextPending()
{
    m_textPending = false;
    if (m_s.confinePointer)
        m_s.confinePointer(false);
    if (m_s.view)
        m_s.view->viewport()->unsetCursor();
}

void AnnotationCommands::FeetLineMenuItemClick()
{
    if (!bitmap() || !m_s.dialogs)
        return;
    const auto value = m_s.dialogs->inputText(
        m_s.parent, text(QStringLiteral("inputquery_feetline_insert"), QStringLiteral("Fußnote einfügen")),
        text(QStringLiteral("inputquery__insert_txt"), QStringLiteral("Text:")), QString());
    const Bitmap *b = bitmap();
    if (!value || !b)
        return;
    applyTextFont();
    QString error;
    BitmapResult r = AddFootnote(*b, *value, m_surface, &error);
    replace(std::move(r), error, true);
}

void AnnotationCommands::BorderMenuItemClick()
{
    if (!bitmap())
        return;
    const auto choice = m_s.askBorder ? m_s.askBorder() : AskBorder(m_s.parent);
    const Bitmap *b = bitmap();
    if (!choice || !b)
        return;
    m_surface.brushColour = choice->colour;
    m_surface.brushClear = false;
    QString error;
    BitmapResult r = AddBorder(*b, choice->left, choice->top, choice->right, choice->bottom, choice->colour, &error);
    replace(std::move(r), error, true);
}

void AnnotationCommands::NumMenuItemClick()
{
    if (!bitmap())
        return;
    m_numbering = false;
    setNumberingCursor(false);
    const auto choice = m_s.askNumbering ? m_s.askNumbering() : AskNumbering(m_s.parent);
    if (!choice || !bitmap())
        return;
    m_s.document->TakeUndoCopy();
    m_numbering = true;
    m_nextNumber = choice->from;
    m_lastNumber = choice->to;
    m_surface.brushColour = NumberingColour(choice->fill, true);
    m_surface.brushClear = false;
    m_surface.penColour = NumberingColour(choice->border, false);
    m_surface.penWidth = std::clamp(choice->width, 1, 6);
    setNumberingCursor(true);
}

void AnnotationCommands::setNumberingCursor(bool on)
{
    if (!m_s.view)
        return;
    if (on)
        m_s.view->viewport()->setCursor(OwnCursor(22));
    else
        m_s.view->viewport()->unsetCursor();
}

void AnnotationCommands::press(QPoint at)
{
    if (m_textPending) {
        endTextPending();
        if (const Bitmap *b = bitmap()) {
            applyTextFont();
            QString error;
            replace(DrawTextAt(*b, m_insertText, at, m_surface, &error), error, false);
        }
        return;
    }
    if (m_cursorPending) {
        // The pointer as the screen shows it over the picture now, its corner 10 pixels up
        // and left of the press.
        const QImage pointer = m_s.pointerImage ? m_s.pointerImage() : QImage();
        m_cursorPending = false;
        m_cursorInserted = true;
        if (m_s.view)
            m_s.view->viewport()->setToolTip(QString());
        if (pointer.isNull()) {
            message(QStringLiteral("Der Mauszeiger kann hier nicht gelesen werden."));
            return;
        }
        if (const Bitmap *b = bitmap()) {
            QString error;
            replace(DrawPointerImage(*b, pointer, at - QPoint(10, 10), &error), error, false);
        }
        return;
    }
    if (m_markerDrawing) {
        m_stroking = true;
        m_lastStrokePoint = at;
        if (const Bitmap *b = bitmap()) {
            const MarkerPen pen = MarkerPenOf(m_markerIndex);
            QString error;
            replace(DrawMarkerStroke(*b, {at}, pen.colour, pen.width, &error), error, false);
        }
        return;
    }
    if (m_numbering && !(m_s.frameActive && m_s.frameActive())) {
        if (m_lastNumber < m_nextNumber) {
            m_numbering = false;
            setNumberingCursor(false);
            return;
        }
        if (const Bitmap *b = bitmap()) {
            QString error;
            if (replace(DrawNumberCircle(*b, at, m_nextNumber, m_surface, &error), error, false))
                ++m_nextNumber;
        }
    }
}

void AnnotationCommands::release()
{
    if (m_cursorInserted) {
        m_cursorInserted = false;
        if (m_s.view)
            m_s.view->viewport()->unsetCursor();
        return;
    }
    if (m_markerDrawing) {
        // One start, one stroke.
        m_markerDrawing = m_stroking = false;
        if (m_s.view)
            m_s.view->viewport()->unsetCursor();
        return;
    }
    // The pointer turns to the default after the last number, so the next press ends.
    if (m_numbering)
        setNumberingCursor(m_lastNumber >= m_nextNumber);
}

void AnnotationCommands::ArmCursorInsertion(int number)
{
    if (!bitmap())
        return;
    if (m_textPending)
        endTextPending();
    m_s.document->TakeUndoCopy();
    if (m_s.view) {
        if (isPointerShapeNumber(number))
            m_s.view->viewport()->setCursor(pointerShapeCursor(number));
        m_s.view->viewport()->setToolTip(
            text(QStringLiteral("scanimg_hint"), QStringLiteral("Klicken Sie an die Stelle, an der der Mauszeiger eingefügt werden soll")));
    }
    m_cursorPending = true;
}

void AnnotationCommands::endCursorPending()
{
    m_cursorPending = false;
    if (m_s.view) {
        m_s.view->viewport()->setToolTip(QString());
        m_s.view->viewport()->unsetCursor();
    }
}

void AnnotationCommands::Kacheln1Click()
{
    TDocument &doc = *m_s.document;
    ov::app::FileDialogRequest request;
    request.title = text(QStringLiteral("opendlg_kach_title"), QStringLiteral("Bitmap kacheln"));
    request.filter = QStringLiteral("Windows Bitmap (*.bmp)|*.bmp");
    request.defaultSuffix = QStringLiteral("bmp");
    const auto answer = m_s.dialogs->openFiles(m_s.parent, request);
    if (!answer.accepted())
        return;
    QString file = answer.file();
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".bmp");

    QString error;
    if (!QFileInfo::exists(file)) {
        // A new name keeps the current picture as the tile, written as a real bitmap file.
        if (!doc.hasPicture() || doc.graphic()->isEmpty()) {
            message(text(QStringLiteral("showmsg_no_graphic_file_ovload"), QStringLiteral("Keine Grafik geladen.")));
            return;
        }
        const Bitmap current = ov::formats::conversionBitmap(*doc.graphic());
        if (!ov::platform::writeFileAtomically(file, ov::formats::encodeBmp(current.image(), current.pixelFormat()),
                                               &error)) {
            message(error);
            return;
        }
    }
    // The tile is read (bounded) before anything changes: a damaged file leaves all as it was.
    QImage tileImage;
    ov::formats::PixelFormat tileFormat = ov::formats::PixelFormat::Bit24;
    if (!ov::formats::readBmpFile(file, &tileImage, &tileFormat, &error)) {
        message(error);
        return;
    }
    const Bitmap tile(tileImage, tileFormat);

    const QSize screen = m_s.screenSize ? m_s.screenSize() : QSize(1024, 768);
    QSize size = doc.hasPicture() ? QSize(doc.graphic()->width(), doc.graphic()->height()) : QSize();
    const QString caption = text(QStringLiteral("inputbox_insert_integer"), QStringLiteral("Ganzzahl eingeben"));
    auto askSide = [&](const QString &promptKey, const QString &fallback, int preset, int *side) {
        const auto value = m_s.dialogs->inputText(m_s.parent, caption, text(promptKey, fallback), QString::number(preset));
        if (!value)
            return false;
        bool ok = false;
        const int n = value->trimmed().toInt(&ok);
        if (!ok) {
            message(text(QStringLiteral("showmsg_except_no_int"), QStringLiteral("Keine gültige Ganzzahl: "))
                    + QStringLiteral("'%1'").arg(*value));
            return true; // the size set so far stays
        }
        *side = n;
        return true;
    };
    int width = size.width(), height = size.height();
    if (!askSide(QStringLiteral("inputbox_insert_width"), QStringLiteral("Breite:"), screen.width(), &width))
        return;
    if (!askSide(QStringLiteral("inputbox_insert_height"), QStringLiteral("Höhe:"), screen.height(), &height))
        return;

    BitmapResult tiled = TileBitmap(tile, QSize(width, height), &error);
    if (!tiled) {
        message(error);
        return;
    }
    doc.TakeUndoCopy();
    doc.setGraphic(std::make_unique<Bitmap>(std::move(*tiled))); // a new picture: a fresh surface
    doc.DocFileName = file;
    doc.DocHasFile = true;
    doc.setFormatLabel(QStringLiteral("bmp"));
    if (m_s.afterResize)
        m_s.afterResize();
}

void AnnotationCommands::CoordNetMenuItemClick()
{
    TDocument &doc = *m_s.document;
    if (m_gridOn) {
        m_gridOn = false;
        // The backup goes back only into the picture the grid was drawn on, unchanged since.
        if (m_gridBackup && doc.hasPicture() && doc.revision() == m_gridRevision) {
            m_ownChange = true;
            doc.setEditedGraphic(std::move(m_gridBackup));
            m_ownChange = false;
        }
        m_gridBackup.reset();
        m_commands->syncChecks();
        return;
    }
    const auto *b = doc.isBitmap() ? static_cast<const Bitmap *>(doc.graphic()) : nullptr;
    if (!b || b->width() == 0 || b->height() == 0) {
        message(QStringLiteral("Kein Bild verfügbar."));
        m_commands->syncChecks();
        return;
    }
    QString error;
    BitmapResult r = DrawCoordinateGrid(*b, &error);
    if (!r) {
        message(error);
        m_commands->syncChecks();
        return;
    }
    m_gridBackup = b->clone();
    m_ownChange = true;
    std::unique_ptr<ov::formats::Graphic> drawn;
    if (b->isPlainBitmap()) {
        drawn = std::make_unique<Bitmap>(std::move(*r));
    } else {
        // The same class as before (the own container), with the grid's pixels.
        drawn = std::make_unique<ov::formats::OvgFile>(r->image(), r->pixelFormat());
    }
    doc.setEditedGraphic(std::move(drawn));
    m_ownChange = false;
    m_gridRevision = doc.revision();
    m_gridOn = true;
    m_commands->syncChecks();
}

bool AnnotationCommands::wantsKeyFirst(const QKeyEvent &event) const
{
    return m_numbering && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter);
}

bool AnnotationCommands::wantsKey(const QKeyEvent &event) const
{
    const int key = event.key();
    if (key == Qt::Key_Escape)
        return m_numbering || m_textPending || m_cursorPending;
    if (!m_numbering)
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return true;
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    const auto mods = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return arrow && (mods == Qt::NoModifier || mods == Qt::ControlModifier);
}

bool AnnotationCommands::keyPress(const QKeyEvent &event)
{
    if (!wantsKey(event))
        return false;
    const int key = event.key();
    if (key == Qt::Key_Escape) {
        if (m_textPending) {
            endTextPending();
        } else if (m_cursorPending) {
            endCursorPending();
        } else {
            m_numbering = false;
            setNumberingCursor(false);
        }
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_s.pointerInPicture) {
            press(m_s.pointerInPicture());
            release();
        }
        return true;
    }
    const int step = (event.modifiers() & Qt::ControlModifier) ? 15 : 1;
    QPoint d;
    switch (key) {
    case Qt::Key_Left: d = QPoint(-step, 0); break;
    case Qt::Key_Right: d = QPoint(step, 0); break;
    case Qt::Key_Up: d = QPoint(0, -step); break;
    default: d = QPoint(0, step); break;
    }
    if (m_s.movePointer)
        m_s.movePointer(d);
    return true;
}

bool AnnotationCommands::wantsMarkerKey(const QKeyEvent &event) const
{
    const int key = event.key();
    return m_markerDrawing && (key == Qt::Key_Shift || !arrowStep(key, 1).isNull());
}

bool AnnotationCommands::markerKeyPress(const QKeyEvent &event)
{
    if (!wantsMarkerKey(event))
        return false;
    const KeyState state = keyStateOf(event.modifiers());
    const bool shift = state == KeyState::Shift, ctrl = state == KeyState::Ctrl,
               shiftCtrl = state == KeyState::ShiftCtrl;
    auto pointer = [this] { return m_s.pointerInPicture ? m_s.pointerInPicture() : QPoint(); };
    auto step = [&](int n) {
        const QPoint d = arrowStep(event.key(), n);
        if (!d.isNull() && m_s.movePointer)
            m_s.movePointer(d);
    };
    if (m_s.confinePointer && m_s.pictureFits && m_s.pictureFits())
        m_s.confinePointer(true);
    if (shift && !m_keyStroke) {
        press(pointer());
        m_keyStroke = true;
    }
    if (state == KeyState::None)
        step(1);
    else if (ctrl)
        step(15);
    if (shift && m_keyStroke)
        step(1);
    else if (shiftCtrl && m_keyStroke)
        step(15);
    else
        return true;
    move(pointer(), true);
    return true;
}

bool AnnotationCommands::markerKeyRelease(const QKeyEvent &event)
{
    if (event.key() != Qt::Key_Shift || event.isAutoRepeat() || !m_markerDrawing)
        return false;
    if (m_s.confinePointer)
        m_s.confinePointer(false);
    m_keyStroke = false;
    release();
    return true;
}

} // namespace ov::document
