/*
 * Drives the recorder's hooks through the hook library: each call resolves its entry point by name
 * and, where needed, passes the receiver's window id. The library's messages to that window come
 * back through HookReceiver and become printKeyPressed or grabberMoved. Without the library, or
 * without a window id, the calls answer 0.
 */
#include "hooks/LibraryHookBinding.h"

#include "hooks/HookLibrary.h"
#include "platform/HookReceiver.h"

namespace ov::hooks {

namespace {

// The library's message codes (the window messages its callers know).
constexpr quint32 kKeyDown = 0x0100, kMove = 0x0003, kPrintKey = 44;

using NoArguments = int (*)();
using WindowArgument = int (*)(unsigned long);
using FrameArguments = int (*)(unsigned long, int, unsigned char, unsigned char, int);

} // namespace

LibraryHookBinding::LibraryHookBinding(const QString &programFolder, QObject *parent)
    : PointerGrabHookBinding(parent),
      m_library(std::make_unique<HookLibrary>(HookLibrary::candidatesFor(programFolder))),
      m_receiver(std::make_unique<ov::platform::HookReceiver>())
{
    // For a key message first is the key code; for a move, first and second are the x and y of the
    // grabber's top-left corner.
    connect(m_receiver.get(), &ov::platform::HookReceiver::message, this, [this](quint32 code, qint32 first, qint32 second) {
        // One shot per press: the key's release is no second one.
        if (code == kKeyDown && first == qint32(kPrintKey))
            emit printKeyPressed();
        else if (code == kMove)
            emit grabberMoved(QPoint(first, second));
    });
}

LibraryHookBinding::~LibraryHookBinding()
{
    // The frame and the keyboard hook end with the program's use of them.
    HideAviFrame();
    UninstallHook2();
}

bool LibraryHookBinding::libraryLoaded() const
{
    return m_library->isLoaded();
}

int LibraryHookBinding::InstallHook2(QWidget *)
{
    auto f = reinterpret_cast<WindowArgument>(m_library->resolve("InstallHook2"));
    // With no window id the library is not called, since its messages would have no window to
    // reach.
    return f && m_receiver->windowId() ? f(m_receiver->windowId()) : 0;
}

int LibraryHookBinding::UninstallHook2()
{
    auto f = reinterpret_cast<NoArguments>(m_library->resolve("UninstallHook2"));
    // The uninstall and hide calls pass no window id, so they run whenever their entry point
    // exists.
    return f ? f() : 0;
}

int LibraryHookBinding::ShowAviFrame(int edgeLength, quint8 frameInit, quint8 moveGrabber, int mode)
{
    auto f = reinterpret_cast<FrameArguments>(m_library->resolve("ShowAviFrame"));
    return f && m_receiver->windowId() ? f(m_receiver->windowId(), edgeLength, frameInit, moveGrabber, mode) : 0;
}

int LibraryHookBinding::HideAviFrame()
{
    auto f = reinterpret_cast<NoArguments>(m_library->resolve("HideAviFrame"));
    return f ? f() : 0;
}

} // namespace ov::hooks
