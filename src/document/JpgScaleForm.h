#pragma once

#include <QWidget>

#include "i18n/WindowTranslator.h"

class QComboBox;

namespace ov::document {
class TDocument;
}

namespace ov::document {

// "JPG/JPEG Skalierung": shows the document's JPEG picture at 1:1, 1:2, 1:4 or 1:8, decoded
// again at that size from its compressed bytes.
class TJpgScaleBMForm : public QWidget
{
    Q_OBJECT
public:
    TJpgScaleBMForm(ov::document::TDocument &document, QWidget *mainWindow);
    void choose(int index);

private:
    ov::document::TDocument &m_document;
    QComboBox *m_combo;
    ov::i18n::WindowTranslator m_lang{this, QStringLiteral("ScaleMultiLanguage"), QStringLiteral("Set_JpgScaleForm_Title")};
};

} // namespace ov::document
