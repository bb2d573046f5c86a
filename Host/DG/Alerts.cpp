/*
 * Logs every alert request in one shared state and chooses its answer. A handler, if set, decides
 * the answer. Otherwise the next scripted answer is taken from the front of the queue. If there is
 * neither, button 1 is the answer. All texts are stored as UTF-8 along with the answer.
 */
#include "DG.hpp"

#include "DG/AlertLog.hpp"

namespace HostAlerts {

State& Get ()
{
    // Function-local static, built on the first call and shared by every later one, so the
    // handler, the queued answers and the alert log persist from one alert to the next.
    static State state;
    return state;
}

}  // namespace HostAlerts

short DGAlert (short type, const GS::UniString& title, const GS::UniString& largeText, const GS::UniString& smallText,
               const GS::UniString& button1, const GS::UniString& button2, const GS::UniString& button3)
{
    HostAlerts::State& st = HostAlerts::Get ();
    HostAlerts::Alert rec;
    rec.type = type;
    rec.title = title.ToUTF8 ();
    rec.largeText = largeText.ToUTF8 ();
    rec.smallText = smallText.ToUTF8 ();
    rec.button1 = button1.ToUTF8 ();
    rec.button2 = button2.ToUTF8 ();
    rec.button3 = button3.ToUTF8 ();
    short answer = 1;  // the first button, unless a handler or the script says otherwise
    if (st.handler) {
        answer = st.handler (rec);
    } else if (!st.answers.empty ()) {
        answer = st.answers.front ();
        st.answers.pop_front ();
    }
    rec.answer = answer;
    st.alerts.push_back (rec);
    return answer;
}
