#pragma once
// Qt for one export call. A host without Qt gets a QApplication on the calling thread for
// the call's windows and wait loop, and it is gone again when the call returns; a host
// that runs its own QApplication on this thread lends it.

#include <memory>

class QApplication;

class TQtCallScope {
public:
    TQtCallScope();
    ~TQtCallScope();
    TQtCallScope(const TQtCallScope &) = delete;
    TQtCallScope &operator=(const TQtCallScope &) = delete;

    // False when the host runs Qt in a way the plug-in cannot use for windows (a Qt core
    // application without widgets, or one on another thread).
    bool Usable() const { return m_usable; }

private:
    std::unique_ptr<QApplication> m_own;
    bool m_usable = false;
};
