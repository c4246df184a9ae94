#pragma once
// The picker of a class, a way, a state of use or an asset card: the list window of the
// kind in choosing mode, modal.

#include "AccBase.h"
#include "uFixedAssetsBasicInfoQuery.h"

class TfrmFixSelectBasicInfo : public TfrmFixBasic
{
    Q_OBJECT
public:
    // Kind 'C', 'A', 'U' or 'N' (the cards); Filter picks kind 'A''s rows: 0 the ways of
    // addition, 1 those of decrease.
    TfrmFixSelectBasicInfo(QChar Kind, int Filter, QWidget *parent = nullptr);

    void LoadRows() override;
    void tbSelectClick();

    // CodeName (the asset number of a card), LongName and SelfID (the row's id); SelfID is
    // empty until a row is chosen.
    TAccBase Chosen;

protected:
    void GridEnter() override;

private:
    TClientDataSet *cdsDep;
};

bool SelectFixBasicInfo(QChar Kind, int Filter, TAccBase &Result, QWidget *parent = nullptr);
