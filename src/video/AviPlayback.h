#pragma once

#include <QtGlobal>

namespace ov::video {

// The viewer's frame counter and its clock, without widgets. Frames count from 1, as the
// viewer shows them.
class AviPlayback
{
public:
    explicit AviPlayback(int frameCount) : m_frames(frameCount > 0 ? frameCount : 0) {}

    int frameCount() const { return m_frames; }
    // What the counter panel shows, and whether "<<<" may be pressed.
    int shown() const { return m_shown; }
    bool backEnabled() const { return m_backEnabled; }

    // ">>>": the next frame (after the last one the first); returns the frame to show.
    int forward()
    {
        if (m_frames == 0)
            return 0;
        m_backEnabled = true;
        ++m_counter;
        m_shown = m_counter;
        if (m_counter >= m_frames)
            m_counter = 0; // the next step shows frame 1
        if (m_shown == 1)
            m_backEnabled = false;
        return m_shown;
    }
    // "<<<": the frame before; 0 when there is none to go to.
    int back()
    {
        // At the last frame the counter has wrapped to 0; the frame shown is the last one.
        const int at = m_counter == 0 ? m_frames : m_counter;
        if (at > 2) {
            m_counter = at - 1;
        } else if (at == 2) {
            m_counter = 1;
            m_backEnabled = false;
        } else {
            return 0;
        }
        m_shown = m_counter;
        return m_shown;
    }
    // Playing ends: single steps go on from the start.
    void stop()
    {
        m_backEnabled = false;
    }

    // The frame (from 0) due after elapsedMs of playing at the rate; -1 when a single run
    // has ended. Late frames are skipped, so playing never drifts from the clock.
    static int frameDue(qint64 elapsedMs, double framesPerSecond, int frameCount, bool repeat)
    {
        if (frameCount <= 0 || framesPerSecond <= 0)
            return -1;
        const qint64 n = qint64(double(elapsedMs) * framesPerSecond / 1000.0);
        if (n >= frameCount && !repeat)
            return -1;
        return int(n % frameCount);
    }

private:
    int m_frames;
    int m_counter = 1;
    int m_shown = 1;
    bool m_backEnabled = false;
};

} // namespace ov::video
