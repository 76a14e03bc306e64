/*
 * Builds tables per Qt class that map lowercase script property names to typed setters and getters
 * on widgets and actions, and turns script text into the QVariant that a setter expects. The
 * singleton registers its entries once. find merges a class's entries over those of its base
 * classes through flattened and caches the result, so an entry on a subclass overrides a base
 * entry with the same name. Object entries such as font point to a fixed sub-map that is used for
 * the next path step. convert parses text according to the entry's ValueKind and returns nullopt
 * when the text does not fit, which makes the translator report the line as rejected.
 */
#include "PropertyTable.h"

#include "LanguageScript.h"
#include "ValueIdentifiers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>

namespace ov::i18n {

namespace {

// ---- values -------------------------------------------------------------------------------

const IdentifierMap &booleanIdents()
{
    // Identifier keys are stored in lowercase because identifierValue lowercases the text before
    // looking it up.
    static const IdentifierMap m{{QStringLiteral("false"), 0}, {QStringLiteral("true"), 1}};
    return m;
}

const IdentifierMap &alignmentIdents()
{
    static const IdentifierMap m{{QStringLiteral("taleftjustify"), 0},
                                 {QStringLiteral("tarightjustify"), 1},
                                 {QStringLiteral("tacenter"), 2}};
    return m;
}

const IdentifierMap &fontStyleIdents()
{
    // Style values are single bits that setValue ORs together; "[fsBold,fsItalic]" gives 1|2 = 3.
    static const IdentifierMap m{{QStringLiteral("fsbold"), 1},
                                 {QStringLiteral("fsitalic"), 2},
                                 {QStringLiteral("fsunderline"), 4},
                                 {QStringLiteral("fsstrikeout"), 8}};
    return m;
}

const IdentifierMap &fontPitchIdents()
{
    static const IdentifierMap m{{QStringLiteral("fpdefault"), 0},
                                 {QStringLiteral("fpvariable"), 1},
                                 {QStringLiteral("fpfixed"), 2}};
    return m;
}

// Turns the alignment enumeration (0, 1, 2) into a horizontal Qt flag; any other number gives left
// alignment.
Qt::Alignment horizontalAlignment(int value)
{
    switch (value) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// Tool-tips are shown as rich text when they look like markup; script texts are plain.
QString plainToolTip(const QString &text)
{
    // Text that Qt might take for markup is converted to escaped rich text so that it shows
    // literally; other text is passed on as it is.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

// "short|long": the tool-tip shows the part before the bar, the status bar the part after it.
constexpr const char *kHintProperty = "_ov_designHint";

// The full text is stored in a dynamic property so that getHint returns it unchanged after the
// first set. The text is split at the first bar: "Open|Opens a file" gives the tool-tip "Open" and
// the status tip "Opens a file", and text with no bar goes to both. A QMenu is tested before
// QWidget so that its menu action gets the hint.
void setHint(QObject *obj, const QVariant &v)
{
    const QString text = v.toString();
    const qsizetype bar = text.indexOf(u'|');
    const QString shortHint = bar < 0 ? text : text.left(bar);
    const QString longHint = bar < 0 ? text : text.mid(bar + 1);
    obj->setProperty(kHintProperty, text);
    if (auto *a = qobject_cast<QAction *>(obj)) {
        a->setToolTip(plainToolTip(shortHint));
        a->setStatusTip(longHint);
    } else if (auto *m = qobject_cast<QMenu *>(obj)) {
        m->menuAction()->setToolTip(plainToolTip(shortHint));
        m->menuAction()->setStatusTip(longHint);
    } else if (auto *w = qobject_cast<QWidget *>(obj)) {
        w->setToolTip(plainToolTip(shortHint));
        w->setStatusTip(longHint);
    }
}

// Until setHint has run, the hint is rebuilt from the tool-tip and status tip. An action's
// tool-tip that equals its icon text counts as no tool-tip. The result is the tip alone when the
// status is empty or the same, otherwise "tip|status", which setHint would split back into the
// same two parts.
QVariant getHint(QObject *obj)
{
    const QVariant stored = obj->property(kHintProperty);
    if (stored.isValid())
        return stored;
    QString tip;
    QString status;
    if (auto *a = qobject_cast<QAction *>(obj)) {
        tip = a->toolTip() == a->iconText() ? QString() : a->toolTip();
        status = a->statusTip();
    } else if (auto *m = qobject_cast<QMenu *>(obj)) {
        tip = m->menuAction()->statusTip();
        status = tip;
    } else if (auto *w = qobject_cast<QWidget *>(obj)) {
        tip = w->toolTip();
        status = w->statusTip();
    }
    if (status.isEmpty() || status == tip)
        return tip;
    return QString(tip + u'|' + status);
}

// A tab page's parent is the tab widget's internal stack, whose parent is the QTabWidget; indexOf
// confirms that w really is one of its pages.
QTabWidget *tabWidgetOfPage(QWidget *w)
{
    QWidget *stack = w->parentWidget();
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(w) >= 0 ? tabs : nullptr;
}

// The caption of a tab page becomes its tab text and the caption of a top-level window becomes its
// title; any other widget ignores it. The static_cast holds because this entry is registered for
// QWidget.
void setWidgetCaption(QObject *obj, const QVariant &v)
{
    auto *w = static_cast<QWidget *>(obj);
    if (QTabWidget *tabs = tabWidgetOfPage(w))
        tabs->setTabText(tabs->indexOf(w), v.toString());
    else if (w->isWindow())
        w->setWindowTitle(v.toString());
}

QVariant getWidgetCaption(QObject *obj)
{
    auto *w = static_cast<QWidget *>(obj);
    if (QTabWidget *tabs = tabWidgetOfPage(w))
        return tabs->tabText(tabs->indexOf(w));
    // Widgets that are not tab pages report their window title, even when they are not windows.
    return w->windowTitle();
}

// Coordinates are clamped to the 16-bit range and extents to 0..32767; a left of 40000 becomes
// 32767 and a width of -5 becomes 0.
int clampCoordinate(const QVariant &v) { return std::clamp(v.toInt(), -32768, 32767); }
int clampExtent(const QVariant &v) { return std::clamp(v.toInt(), 0, 32767); }

// ---- fonts ------------------------------------------------------------------------------

template <typename Target>
PropertyMap fontProperties(bool withColour)
{
    // Reads the font, edits a copy and writes it back, so each sub-property changes only its own
    // part of the font.
    auto change = [](QObject *obj, auto &&edit) {
        auto *t = static_cast<Target *>(obj);
        QFont f = t->font();
        edit(f);
        t->setFont(f);
    };
    PropertyMap m;
    m.insert(QStringLiteral("name"), PropertyEntry{ValueKind::String, [change](QObject *o, const QVariant &v) {
        const QString family = v.toString();
        // An empty family or one longer than 64 characters is ignored, but the line still counts
        // as applied because the setter is called.
        if (!family.isEmpty() && family.size() <= 64)
            change(o, [&](QFont &f) { f.setFamilies({family}); });
    }});
    m.insert(QStringLiteral("size"), PropertyEntry{ValueKind::Integer, [change](QObject *o, const QVariant &v) {
        const int size = v.toInt();
        if (size >= 1 && size <= 500)
            change(o, [&](QFont &f) { f.setPointSize(size); });
    }});
    m.insert(QStringLiteral("height"), PropertyEntry{ValueKind::Integer, [change](QObject *o, const QVariant &v) {
        // Negative heights are taken by magnitude, so -13 gives 13 pixels; results outside 1..700
        // are ignored.
        const int pixels = std::abs(v.toInt());
        if (pixels >= 1 && pixels <= 700)
            change(o, [&](QFont &f) { f.setPixelSize(pixels); });
    }});
    PropertyEntry style{ValueKind::Set, [change](QObject *o, const QVariant &v) {
        // Every attribute is written, so a clear bit turns it off; "[]" gives 0 and removes bold,
        // italic, underline and strike-out.
        const int bits = v.toInt();
        change(o, [&](QFont &f) {
            f.setBold(bits & 1);
            f.setItalic(bits & 2);
            f.setUnderline(bits & 4);
            f.setStrikeOut(bits & 8);
        });
    }};
    style.identifiers = &fontStyleIdents();
    m.insert(QStringLiteral("style"), style);
    PropertyEntry pitch{ValueKind::Enumeration, [change](QObject *o, const QVariant &v) {
        // Only fpFixed (2) sets fixed pitch; fpDefault and fpVariable both clear it.
        change(o, [&](QFont &f) { f.setFixedPitch(v.toInt() == 2); });
    }};
    pitch.identifiers = &fontPitchIdents();
    m.insert(QStringLiteral("pitch"), pitch);
    // Character sets choose glyph tables on the old platform; fonts here cover them all.
    m.insert(QStringLiteral("charset"), PropertyEntry{ValueKind::Integer, [](QObject *, const QVariant &) {}});
    if (withColour) {
        // Only widget fonts have a colour. It is written to the three text roles, and a number
        // that colorFromNumber cannot turn into a valid colour restores those roles from the
        // application palette for the widget.
        m.insert(QStringLiteral("color"), PropertyEntry{ValueKind::Integer, [](QObject *o, const QVariant &v) {
            auto *w = static_cast<QWidget *>(o);
            QPalette pal = w->palette();
            QColor c = colorFromNumber(v.toInt());
            const QPalette app = QApplication::palette(w);
            for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
                pal.setColor(role, c.isValid() ? c : app.color(role));
            w->setPalette(pal);
        }});
    }
    return m;
}

const PropertyMap &widgetFontProperties()
{
    // Built once on first use; find returns pointers into this map, so it must live for the whole
    // program.
    static const PropertyMap m = fontProperties<QWidget>(true);
    return m;
}

const PropertyMap &actionFontProperties()
{
    static const PropertyMap m = fontProperties<QAction>(false);
    return m;
}

// ---- helpers for building the tables -------------------------------------------------------

PropertyEntry textEntry(std::function<void(QObject *, const QVariant &)> set, std::function<QVariant(QObject *)> get)
{
    return PropertyEntry{ValueKind::String, std::move(set), std::move(get)};
}

PropertyEntry listEntry(std::function<void(QObject *, const QVariant &)> set, std::function<QVariant(QObject *)> get)
{
    return PropertyEntry{ValueKind::StringList, std::move(set), std::move(get)};
}

PropertyEntry boolEntry(std::function<void(QObject *, bool)> set)
{
    // Booleans are given by identifier only, and any non-zero value means true.
    PropertyEntry e{ValueKind::Boolean, [set](QObject *o, const QVariant &v) { set(o, v.toInt() != 0); }};
    e.identifiers = &booleanIdents();
    return e;
}

PropertyEntry intEntry(std::function<void(QObject *, int)> set)
{
    return PropertyEntry{ValueKind::Integer, [set](QObject *o, const QVariant &v) { set(o, v.toInt()); }};
}

PropertyEntry alignmentEntry(std::function<void(QObject *, int)> set)
{
    PropertyEntry e{ValueKind::Enumeration, [set](QObject *o, const QVariant &v) { set(o, v.toInt()); }};
    e.identifiers = &alignmentIdents();
    return e;
}

PropertyEntry objectEntry(const PropertyMap *properties)
{
    // An object entry has no setter; resolve never makes it a target and only steps into
    // objectProperties.
    PropertyEntry e{ValueKind::Object, nullptr};
    e.objectProperties = properties;
    return e;
}

template <typename T>
T *as(QObject *o)
{
    return static_cast<T *>(o);
}

void replaceListKeepingIndex(QComboBox *box, const QStringList &items)
{
    // The index is saved before clear resets it. It is put back when it is still in range and set
    // to -1 otherwise. Signals are blocked so that the translation does not emit index or text
    // changes.
    const int index = box->currentIndex();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(index < items.size() ? index : -1);
}

void replaceListKeepingRow(QListWidget *list, const QStringList &items)
{
    const int row = list->currentRow();
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(items);
    // The old row is restored only when it is still in range; otherwise the list has no row chosen
    // after clear.
    if (row < items.size())
        list->setCurrentRow(row);
}

QStringList listItems(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// A group box of radio buttons is the program's radio group: its Items are the buttons' texts.
QList<QRadioButton *> radioItems(QGroupBox *box)
{
    // Only direct children count, and their order gives the mapping from Items to buttons.
    return box->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
}

} // namespace

PropertyTables &PropertyTables::instance()
{
    // A function-local static, built on first call and shared by every translator.
    static PropertyTables tables;
    return tables;
}

PropertyTables::PropertyTables()
{
    // QWidget entries are the base for every widget class; classes registered below override the
    // names they define again, such as caption.
    registerClass(&QWidget::staticMetaObject, {
        {QStringLiteral("caption"), textEntry(setWidgetCaption, getWidgetCaption)},
        {QStringLiteral("hint"), textEntry(setHint, getHint)},
        {QStringLiteral("visible"), boolEntry([](QObject *o, bool b) { as<QWidget>(o)->setVisible(b); })},
        {QStringLiteral("enabled"), boolEntry([](QObject *o, bool b) { as<QWidget>(o)->setEnabled(b); })},
        {QStringLiteral("left"), PropertyEntry{ValueKind::Integer, [](QObject *o, const QVariant &v) {
             auto *w = as<QWidget>(o);
             // left and top each move the widget along one axis and keep the other coordinate.
             w->move(clampCoordinate(v), w->y());
         }}},
        {QStringLiteral("top"), PropertyEntry{ValueKind::Integer, [](QObject *o, const QVariant &v) {
             auto *w = as<QWidget>(o);
             w->move(w->x(), clampCoordinate(v));
         }}},
        {QStringLiteral("width"), PropertyEntry{ValueKind::Integer, [](QObject *o, const QVariant &v) {
             auto *w = as<QWidget>(o);
             w->resize(clampExtent(v), w->height());
         }}},
        {QStringLiteral("height"), PropertyEntry{ValueKind::Integer, [](QObject *o, const QVariant &v) {
             auto *w = as<QWidget>(o);
             w->resize(w->width(), clampExtent(v));
         }}},
        {QStringLiteral("color"), intEntry([](QObject *o, int value) {
             auto *w = as<QWidget>(o);
             QPalette pal = w->palette();
             const QColor c = colorFromNumber(value);
             // An invalid colour restores the application background and turns auto-fill off, so
             // the widget paints its default background again.
             pal.setColor(w->backgroundRole(), c.isValid() ? c : QApplication::palette(w).color(w->backgroundRole()));
             w->setPalette(pal);
             w->setAutoFillBackground(c.isValid());
         })},
        {QStringLiteral("cursor"), intEntry([](QObject *o, int value) {
             auto *w = as<QWidget>(o);
             // A number with a known shape sets that cursor, 0 with no shape unsets it, and any
             // other number is ignored.
             if (auto shape = cursorShapeFromNumber(value))
                 w->setCursor(*shape);
             else if (value == 0)
                 w->unsetCursor();
         })},
        {QStringLiteral("font"), objectEntry(&widgetFontProperties())},
    });
    registerClass(&QAbstractButton::staticMetaObject, {
        {QStringLiteral("caption"), textEntry([](QObject *o, const QVariant &v) { as<QAbstractButton>(o)->setText(v.toString()); },
                                              [](QObject *o) -> QVariant { return as<QAbstractButton>(o)->text(); })},
        {QStringLiteral("checked"), boolEntry([](QObject *o, bool b) { as<QAbstractButton>(o)->setChecked(b); })},
        {QStringLiteral("down"), boolEntry([](QObject *o, bool b) { as<QAbstractButton>(o)->setChecked(b); })},
    });
    registerClass(&QLabel::staticMetaObject, {
        {QStringLiteral("caption"), textEntry([](QObject *o, const QVariant &v) {
             auto *l = as<QLabel>(o);
             // The plain-text format makes markup in a script text show literally instead of being
             // rendered.
             l->setTextFormat(Qt::PlainText);
             l->setText(v.toString());
         }, [](QObject *o) -> QVariant { return as<QLabel>(o)->text(); })},
        {QStringLiteral("alignment"), alignmentEntry([](QObject *o, int a) {
             auto *l = as<QLabel>(o);
             // Keeps the label's vertical alignment bits and replaces only the horizontal part.
             l->setAlignment((l->alignment() & Qt::AlignVertical_Mask) | horizontalAlignment(a));
         })},
        {QStringLiteral("wordwrap"), boolEntry([](QObject *o, bool b) { as<QLabel>(o)->setWordWrap(b); })},
    });
    registerClass(&QLineEdit::staticMetaObject, {
        {QStringLiteral("text"), textEntry([](QObject *o, const QVariant &v) { as<QLineEdit>(o)->setText(v.toString()); },
                                           [](QObject *o) -> QVariant { return as<QLineEdit>(o)->text(); })},
        {QStringLiteral("alignment"), alignmentEntry([](QObject *o, int a) {
             // Line edits always get vertical centring together with the chosen horizontal
             // alignment.
             as<QLineEdit>(o)->setAlignment(horizontalAlignment(a) | Qt::AlignVCenter);
         })},
    });
    registerClass(&QComboBox::staticMetaObject, {
        {QStringLiteral("items"), listEntry([](QObject *o, const QVariant &v) { replaceListKeepingIndex(as<QComboBox>(o), v.toStringList()); },
                                            [](QObject *o) -> QVariant {
                                                QStringList out;
                                                auto *box = as<QComboBox>(o);
                                                for (int i = 0; i < box->count(); ++i)
                                                    out.append(box->itemText(i));
                                                return out;
                                            })},
        {QStringLiteral("text"), textEntry([](QObject *o, const QVariant &v) { as<QComboBox>(o)->setCurrentText(v.toString()); },
                                           [](QObject *o) -> QVariant { return as<QComboBox>(o)->currentText(); })},
        {QStringLiteral("itemindex"), intEntry([](QObject *o, int i) {
             auto *box = as<QComboBox>(o);
             // -1 clears the selection; any other index outside the list is ignored.
             if (i >= -1 && i < box->count())
                 box->setCurrentIndex(i);
         })},
    });
    registerClass(&QListWidget::staticMetaObject, {
        {QStringLiteral("items"), listEntry([](QObject *o, const QVariant &v) { replaceListKeepingRow(as<QListWidget>(o), v.toStringList()); },
                                            [](QObject *o) -> QVariant { return listItems(as<QListWidget>(o)); })},
        {QStringLiteral("itemindex"), intEntry([](QObject *o, int i) {
             auto *list = as<QListWidget>(o);
             if (i >= -1 && i < list->count())
                 list->setCurrentRow(i);
         })},
    });
    // Lines are joined with newlines for the editor; the getter splits them back, so an empty
    // editor reads as one empty line.
    const auto plainEditLines = listEntry([](QObject *o, const QVariant &v) { as<QPlainTextEdit>(o)->setPlainText(v.toStringList().join(u'\n')); },
                                          [](QObject *o) -> QVariant { return as<QPlainTextEdit>(o)->toPlainText().split(u'\n'); });
    registerClass(&QPlainTextEdit::staticMetaObject, {
        {QStringLiteral("lines"), plainEditLines},
        {QStringLiteral("text"), textEntry([](QObject *o, const QVariant &v) { as<QPlainTextEdit>(o)->setPlainText(v.toString()); },
                                           [](QObject *o) -> QVariant { return as<QPlainTextEdit>(o)->toPlainText(); })},
    });
    registerClass(&QTextEdit::staticMetaObject, {
        {QStringLiteral("lines"), listEntry([](QObject *o, const QVariant &v) { as<QTextEdit>(o)->setPlainText(v.toStringList().join(u'\n')); },
                                            [](QObject *o) -> QVariant { return as<QTextEdit>(o)->toPlainText().split(u'\n'); })},
        {QStringLiteral("text"), textEntry([](QObject *o, const QVariant &v) { as<QTextEdit>(o)->setPlainText(v.toString()); },
                                           [](QObject *o) -> QVariant { return as<QTextEdit>(o)->toPlainText(); })},
    });
    registerClass(&QGroupBox::staticMetaObject, {
        {QStringLiteral("caption"), textEntry([](QObject *o, const QVariant &v) { as<QGroupBox>(o)->setTitle(v.toString()); },
                                              [](QObject *o) -> QVariant { return as<QGroupBox>(o)->title(); })},
        {QStringLiteral("items"), listEntry([](QObject *o, const QVariant &v) {
             // Texts are given to the buttons in pairs; extra items, or buttons beyond the items,
             // are left unchanged.
             const QStringList items = v.toStringList();
             const auto buttons = radioItems(as<QGroupBox>(o));
             for (qsizetype i = 0; i < buttons.size() && i < items.size(); ++i)
                 buttons[i]->setText(items[i]);
         }, [](QObject *o) -> QVariant {
             QStringList out;
             for (QRadioButton *b : radioItems(as<QGroupBox>(o)))
                 out.append(b->text());
             return out;
         })},
    });
    // One entry serves both dock widgets and tool bars, whose caption is their window title.
    const auto windowTitleEntry = textEntry([](QObject *o, const QVariant &v) { as<QWidget>(o)->setWindowTitle(v.toString()); },
                                            [](QObject *o) -> QVariant { return as<QWidget>(o)->windowTitle(); });
    registerClass(&QDockWidget::staticMetaObject, {{QStringLiteral("caption"), windowTitleEntry}});
    registerClass(&QToolBar::staticMetaObject, {{QStringLiteral("caption"), windowTitleEntry}});
    // visible, enabled and checked act on the menu's action, which changes the menu's entry in its
    // parent menu or menu bar.
    registerClass(&QMenu::staticMetaObject, {
        {QStringLiteral("caption"), textEntry([](QObject *o, const QVariant &v) { as<QMenu>(o)->setTitle(v.toString()); },
                                              [](QObject *o) -> QVariant { return as<QMenu>(o)->title(); })},
        {QStringLiteral("visible"), boolEntry([](QObject *o, bool b) { as<QMenu>(o)->menuAction()->setVisible(b); })},
        {QStringLiteral("enabled"), boolEntry([](QObject *o, bool b) { as<QMenu>(o)->menuAction()->setEnabled(b); })},
        {QStringLiteral("checked"), boolEntry([](QObject *o, bool b) { as<QMenu>(o)->menuAction()->setChecked(b); })},
    });
    registerClass(&QStatusBar::staticMetaObject, {
        {QStringLiteral("simpletext"), textEntry([](QObject *o, const QVariant &v) { as<QStatusBar>(o)->showMessage(v.toString()); },
                                                 [](QObject *o) -> QVariant { return as<QStatusBar>(o)->currentMessage(); })},
    });
    registerClass(&QSpinBox::staticMetaObject, {
        {QStringLiteral("value"), intEntry([](QObject *o, int v) { as<QSpinBox>(o)->setValue(v); })},
    });
    // QAction is not a QWidget, so it gets its own entries, with a font map that has no colour.
    registerClass(&QAction::staticMetaObject, {
        {QStringLiteral("caption"), textEntry([](QObject *o, const QVariant &v) { as<QAction>(o)->setText(v.toString()); },
                                              [](QObject *o) -> QVariant { return as<QAction>(o)->text(); })},
        {QStringLiteral("hint"), textEntry(setHint, getHint)},
        {QStringLiteral("visible"), boolEntry([](QObject *o, bool b) { as<QAction>(o)->setVisible(b); })},
        {QStringLiteral("enabled"), boolEntry([](QObject *o, bool b) { as<QAction>(o)->setEnabled(b); })},
        {QStringLiteral("checked"), boolEntry([](QObject *o, bool b) { as<QAction>(o)->setChecked(b); })},
        {QStringLiteral("font"), objectEntry(&actionFontProperties())},
    });
}

void PropertyTables::registerClass(const QMetaObject *cls, const PropertyMap &properties)
{
    // operator[] creates the class's index on first registration, and registering a class again
    // adds or replaces names. Every merged cache is cleared because it could lack the new entries.
    EntryIndex &target = m_registered[cls];
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        m_storage.push_back(it.value());
        target.insert(it.key(), &m_storage.back());
    }
    m_flattened.clear();
}

PropertyTables::EntryIndex PropertyTables::flattened(const QMetaObject *cls) const
{
    const auto cached = m_flattened.constFind(cls);
    if (cached != m_flattened.cend())
        return cached.value();
    // The base classes are merged first and the class's own entries are inserted over them, so the
    // most derived entry wins. QLabel's caption overrides QWidget's, and classes in the chain with
    // no registration add nothing.
    EntryIndex merged = cls->superClass() ? flattened(cls->superClass()) : EntryIndex();
    const auto own = m_registered.constFind(cls);
    if (own != m_registered.cend()) {
        for (auto it = own->cbegin(); it != own->cend(); ++it)
            merged.insert(it.key(), it.value());
    }
    // Each class that is looked up is cached, whether or not it was registered itself.
    m_flattened.insert(cls, merged);
    return merged;
}

const PropertyEntry *PropertyTables::find(const QObject *obj, const PropertyMap *properties,
                                          const QString &lowerName) const
{
    // A sub-object map is searched directly, without class merging or caching.
    if (properties) {
        // Sub-object tables (fonts) are fixed for the life of the program.
        const auto it = properties->constFind(lowerName);
        return it == properties->cend() ? nullptr : &it.value();
    }
    // Uses the cached merge when there is one; otherwise flattened builds it and caches it for the
    // object's exact class.
    const auto cached = m_flattened.constFind(obj->metaObject());
    if (cached != m_flattened.cend())
        return cached->value(lowerName, nullptr);
    return flattened(obj->metaObject()).value(lowerName, nullptr);
}

namespace {

std::optional<int> identifierValue(const IdentifierMap *identifiers, const QString &text)
{
    if (!identifiers)
        return std::nullopt;
    // The text is trimmed and lowercased, so " fsBold " matches fsbold.
    const auto it = identifiers->constFind(asciiLower(LanguageScript::trimmed(text)));
    if (it == identifiers->cend())
        return std::nullopt;
    return it.value();
}

std::optional<int> setValue(const IdentifierMap *identifiers, QString text)
{
    text = LanguageScript::trimmed(text);
    // Brackets are optional, but an opening bracket without a closing one rejects the value. Empty
    // text or "[]" gives 0. A single unknown part rejects the whole set; "fsBold, fsUnderline"
    // gives 1|4 = 5.
    if (text.startsWith(u'[')) {
        if (!text.endsWith(u']'))
            return std::nullopt;
        text = text.mid(1, text.size() - 2);
    }
    int bits = 0;
    if (LanguageScript::trimmed(text).isEmpty())
        return bits;
    for (const QString &part : text.split(u',')) {
        const auto v = identifierValue(identifiers, part);
        if (!v)
            return std::nullopt;
        bits |= *v;
    }
    return bits;
}

} // namespace

std::optional<QVariant> PropertyTables::convert(const PropertyEntry &entry, const QString &text)
{
    switch (entry.kind) {
    case ValueKind::String:
        return QVariant(text);
    case ValueKind::StringList:
        // Lines are split at newlines, and empty text gives an empty list instead of one empty
        // item.
        return QVariant(text.isEmpty() ? QStringList() : text.split(u'\n'));
    case ValueKind::Boolean:
    case ValueKind::Enumeration:
        // Booleans and enumerations accept only their identifiers; a bare number is rejected.
        if (auto v = identifierValue(entry.identifiers, text))
            return QVariant(*v);
        return std::nullopt;
    case ValueKind::Set:
        if (auto v = setValue(entry.identifiers, text))
            return QVariant(*v);
        return std::nullopt;
    case ValueKind::Integer:
        if (auto v = parseScriptInteger(text))
            return QVariant(*v);
        return std::nullopt;
    case ValueKind::Float: {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok)
            return QVariant(d);
        return std::nullopt;
    }
    case ValueKind::Object:
        // Objects take no value; resolve never returns one as a target, so this case only
        // completes the switch.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace ov::i18n
