#pragma once

#include "i18n/TextSource.h"
#include "platform/DesktopAssociations.h"

#include <QString>

#include <vector>

namespace ov::test {

// Message keys answered as "<key>", so a test reads which texts a message was built from.
class KeyEchoTexts : public ov::i18n::ITextSource
{
public:
    QString GetText(const QString &key) const override { return QLatin1Char('<') + key + QLatin1Char('>'); }
};

// Records the plans the desktop was asked to follow; fails when told to.
class RecordingDesktop : public ov::platform::IDesktopAssociations
{
public:
    std::vector<ov::platform::AssociationPlan> plans;
    QString failWith;

    bool apply(const ov::platform::AssociationPlan &plan, QString *error) override
    {
        plans.push_back(plan);
        if (failWith.isEmpty())
            return true;
        *error = failWith;
        return false;
    }
};

} // namespace ov::test
