#pragma once

// The M712R window against the simulated resistance meter: measures cells one after the other,
// each until its reading has settled, and saves pictures.
#include "m712r/features.h"
#include "m712r/mainform.h"

#include <QString>

namespace shots {

class TMeterShooter
{
public:
    TMeterShooter(quint16 port, QString folder);
    ~TMeterShooter();

    // Selects a grid cell (titles at row and column 0) and starts the meter on it.
    bool Start(int row, int column);
    // Waits until the meter measures and the cell shows a reading.
    bool Measuring();
    // Waits until the cell's reading stops creeping toward its value.
    bool Settle();
    bool Stop();
    // Start, settle and stop on one cell.
    bool Measure(int row, int column);

    bool Save(const QString& file);
    // Writes the program's CSV export of the grid.
    bool Export(const QString& file);
    // The grid as text, a line per row.
    QString GridText() const;

    m712r::TMainForm& Form() { return FForm; }

private:
    QString CellText() const;

    meter::TResistanceData FData;
    m712r::TLinkValues FLink;
    m712r::TMainForm FForm;
    features::TMenuFeatures FFeatures; // the side menu shows its features' entries
    QString FFolder;
    int FRow = 0;
    int FColumn = 0;
};

} // namespace shots
