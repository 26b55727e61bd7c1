#pragma once

namespace gui {

// When the event loop stops. The termination request ("Koniec", closing the
// main window) is posted; whoever takes it from the queue (the main loop, a
// run's event pump, a modal box) marks the application terminated, and the
// main loop stops once it sees the mark after an outermost dispatch has
// returned. So "Koniec" pressed during a run lets the run finish and show its
// box; the program ends after that handler has returned. A request to stop
// from outside ends every loop at once instead.
//
// The front end calls: BeginLoop/EndLoop around its main loop, DispatchStarted
// and DispatchReturned around every dispatch of an event (nested ones too),
// QuitTaken where it takes the posted request, Interrupt for a request to
// stop from outside.
class Termination {
public:
    // Before the main loop: false (and the mark is spent) when termination
    // was taken before the loop could run; the loop is then not entered.
    bool BeginLoop();
    // After the main loop: the mark is spent with the loop it ended.
    void EndLoop();
    bool InLoop() const { return m_inLoop; }

    void QuitTaken() { m_terminated = true; }
    bool Terminated() const { return m_terminated; }

    void DispatchStarted() { ++m_dispatchDepth; }
    // True when the main loop must stop now: the outermost dispatch has
    // returned with the application terminated. Stopping from anywhere deeper
    // would make every loop that starts before the top is reached (a run's
    // information box) return at once.
    bool DispatchReturned();

    // A request to stop from outside: marks the application terminated.
    // True when the main loop runs and the front end must end it (and every
    // nested loop, a box's included) at once.
    bool Interrupt();

private:
    int m_dispatchDepth = 0;
    bool m_inLoop = false;
    bool m_terminated = false;
};

} // namespace gui
