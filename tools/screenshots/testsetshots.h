#pragma once

// The M712 window against the simulated test set: runs a mode the way an engineer would (pick the
// tap or winding, Start, raise the level, wait for steady readings, Stop) and saves pictures.
#include "m712/features.h"
#include "m712/mainform.h"

#include <QString>

namespace shots {

class TTestSetShooter
{
public:
    TTestSetShooter(quint16 port, QString folder);
    ~TTestSetShooter();

    // Mode page and its lists; a negative index leaves a list as it is.
    void Choose(int mode, int tap = -1, int winding = -1);
    void SetRatios(const QString& voltage, const QString& current);

    bool Start();
    // Sets the source's target to a percentage, or to the level of the previous run of the mode with
    // the Restore command when `percent` is negative.
    bool Aim(double percent);
    // Waits until the test set's level has come a share of the way to the target.
    bool Reach(double share = 1);
    bool Raise(double percent) { return Aim(percent) && Reach(); }
    // Waits until the readings in the mode's grid stop moving.
    bool Settle();
    bool Stop();

    bool Save(const QString& file);
    // Writes the program's CSV export of all the results so far.
    bool Export(const QString& file);
    // The mode's grid as text, a line per row, for comparing with the transformer's true values.
    QString GridText() const;

    m712::TMainForm& Form() { return FForm; }

private:
    QTableWidget* Grid() const;

    testset::TResults FResults;
    m712::TLinkValues FLink;
    m712::TMainForm FForm;
    features::TMenuFeatures FFeatures; // the side menu shows its features' entries
    QString FFolder;
};

} // namespace shots
