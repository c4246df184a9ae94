#pragma once
// 基本信息设置: per kind of master data, whether codes or full names may repeat.

#include "uBaseEditForm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

class TfrmAccSetBasicConfig : public TfrmBaseEditForm
{
    Q_OBJECT
public:
    explicit TfrmAccSetBasicConfig(QWidget *parent = nullptr);

    QTreeWidget *Object_TreeView;
    QGroupBox *Config_Group;
    QButtonGroup *ConfigButtons;
    QLabel *Back_Label;
    QPushButton *OK_Button, *Close_Button;
    int Modes[9] = {};

    // Reads the modes of every kind; False when the server refused.
    bool ReadModes();
    void Object_TreeViewChange();
    void Config_GroupClick(int mode);
    void OK_ButtonClick();
    // The selected kind's position in the tree (0..6).
    int SelectedKind() const;
};

void ShowAccSetBasicConfig(QWidget *parent = nullptr);
