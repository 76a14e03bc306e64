#include "capture/InspectorSession.h"

#include "app/dialogs/DialogService.h"
#include "capture/ContrClassForm.h"
#include "capture/ElementMark.h"
#include "hooks/HookBinding.h"
#include "i18n/TextSource.h"
#include "platform/WindowElements.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QToolButton>

namespace ov::capture {

using ov::app::MsgButtons;
using ov::app::MsgIcon;

InspectorSession::InspectorSession(Services services, QObject *parent)
    : QObject(parent), m_s(std::move(services)), m_hooks(m_s.hooks)
{
    ElementInspector::Services i;
    i.elements = m_s.elements;
    i.texts = m_s.texts;
    i.ownWindowRect = [this] { return m_form && m_form->isVisible() ? m_form->frameGeometry() : QRect(); };
    i.mark = [this](const ov::platform::WindowElement &e) { showMark(e); };
    i.unmark = [this] {
        m_marked = QRect();
        if (m_mark)
            m_mark->hide();
    };
    i.showInfo = [this](const ElementInfo &info) {
        if (m_form)
            m_form->showInfo(info);
    };
    i.setStatusText = m_s.setStatusText;
    m_inspector = std::make_unique<ElementInspector>(i);
}

TContrClassForm *InspectorSession::form() const
{
    return m_form;
}

InspectorSession::~InspectorSession()
{
    takeDown();
}

void InspectorSession::showMark(const ov::platform::WindowElement &element)
{
    m_marked = element.outerRect;
    if (m_mark)
        m_mark->show(m_marked, m_form && m_form->invertArea());
}

void InspectorSession::start(bool statusBarMode)
{
    if (m_running)
        return;
    m_running = true;
    if (m_s.grabber) {
        m_mark = std::make_unique<ElementMark>();
        if (m_s.elements)
            m_s.elements->setIgnored(m_mark->windowIds());
    }
    if (m_s.setCaptureEntriesEnabled)
        m_s.setCaptureEntriesEnabled(false);
    m_inspector->setStatusBarMode(statusBarMode);
    if (statusBarMode) {
        if (m_s.dialogs && m_s.texts)
            m_s.dialogs->messageBox(m_s.parent, QString(), m_s.texts->GetText(QStringLiteral("showmsg_finish_with_escape_winelements")),
                                    MsgIcon::Information, MsgButtons::Ok);
        if (m_running) // the message box may have let the program end
            m_inspector->startPicking();
        return;
    }
    m_form = new TContrClassForm(m_s.parent);
    m_form->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_form, &TContrClassForm::pickPressed, this, [this] {
        m_inspector->startPicking();
        if (m_hooks)
            m_hooks->InstallHook(m_form);
    });
    if (m_hooks)
        connect(m_hooks, &ov::hooks::HookBinding::leftButtonReleased, this, [this] {
            if (!m_running)
                return;
            // The last element stays marked and described.
            m_inspector->tick();
            m_inspector->stopPicking();
            m_hooks->UninstallHook();
            // The grab took the release away from the pick button.
            if (m_form)
                m_form->ActionSpeedButton()->setDown(false);
        });
    connect(m_form, &TContrClassForm::copyRequested, this, [this] {
        QGuiApplication::clipboard()->setText(ElementInspector::clipboardText(m_form->info()));
    });
    connect(m_form, &TContrClassForm::invertChanged, this, [this](bool on) {
        if (m_mark && !m_marked.isEmpty())
            m_mark->show(m_marked, on);
    });
    connect(m_form, &TContrClassForm::closed, this, &InspectorSession::end);
    if (m_s.hideProgram)
        m_s.hideProgram();
    m_form->show();
    m_form->raise();
    m_form->activateWindow();
}

void InspectorSession::takeDown()
{
    m_inspector->finish();
    if (m_hooks) {
        m_hooks->UninstallHook();
        disconnect(m_hooks, nullptr, this, nullptr);
    }
    m_mark.reset();
    m_marked = QRect();
    if (m_s.elements)
        m_s.elements->setIgnored({});
    if (m_form) {
        TContrClassForm *form = m_form;
        m_form.clear();
        disconnect(form, nullptr, this, nullptr);
        form->close();
    }
}

void InspectorSession::end()
{
    if (!m_running)
        return;
    m_running = false;
    const bool statusBar = m_inspector->statusBarMode();
    takeDown();
    if (m_s.setCaptureEntriesEnabled)
        m_s.setCaptureEntriesEnabled(true);
    if (statusBar && m_s.setStatusText && m_s.texts)
        m_s.setStatusText(m_s.texts->GetText(QStringLiteral("statbar_std_txt")));
    if (m_s.showProgram)
        m_s.showProgram();
    emit ended();
}

} // namespace ov::capture
