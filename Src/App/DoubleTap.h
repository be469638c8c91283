#ifndef APP_DOUBLETAP_H
#define APP_DOUBLETAP_H

/**
 * Decides whether a touch that begins is a double tap: it is when it begins
 * within 0.5 s (inclusive) of the remembered tap and closer than 20 pixels
 * to it. A single tap becomes the remembered one; a double tap resets the
 * memory to time 0 at (0, 0), so that a third quick tap counts as single.
 */
class DoubleTap
{
public:
    /** The tap count of a touch beginning at time t (seconds) at (x, y): 1 or 2. */
    int touchBegan(float t, float x, float y)
    {
        const float dx = m_x - x;
        const float dy = m_y - y;
        if (t - m_time > 0.5f || dx * dx + dy * dy >= 400.f)
        {
            m_time = t;
            m_x = x;
            m_y = y;
            return 1;
        }
        m_time = 0.f;
        m_x = 0.f;
        m_y = 0.f;
        return 2;
    }

private:
    float m_time = 0.f;
    float m_x = 0.f;
    float m_y = 0.f;
};

#endif
