#pragma once

#include "hooks/HookBinding.h"

#include <memory>

namespace ov::platform {
class HookReceiver;
}

namespace ov::hooks {

class HookLibrary;

// The recorder's hooks through the outside hook library: the Print key and the grabber frame
// with its moves. The inspector keeps the pointer grab of its base. Without the library every
// call yields 0 and nothing is reported.
class LibraryHookBinding : public PointerGrabHookBinding
{
    Q_OBJECT
public:
    // programFolder: where the library is looked for (and in ../lib/orvisto).
    explicit LibraryHookBinding(const QString &programFolder, QObject *parent = nullptr);
    ~LibraryHookBinding() override;

    bool libraryLoaded() const;

    int InstallHook2(QWidget *recorderWindow) override;
    int UninstallHook2() override;
    int ShowAviFrame(int edgeLength, quint8 frameInit, quint8 moveGrabber, int mode) override;
    int HideAviFrame() override;

private:
    std::unique_ptr<HookLibrary> m_library;
    std::unique_ptr<ov::platform::HookReceiver> m_receiver;
};

} // namespace ov::hooks
