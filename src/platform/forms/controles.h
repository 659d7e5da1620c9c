// The common controls: Label, TextBox, CommandButton, CheckBox, OptionButton, ComboBox, ListBox, Frame,
// PictureBox, Image, Line, Shape, Timer, scroll bars, SSTab, StatusBar, ProgressBar, ImageList,
// CommonDialog, RichTextBox, WebBrowser and menus, one header each; this header includes them all.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <map>
#include <memory>

#include "picture.h"
#include "label.h"
#include "textbox.h"
#include "commandbutton.h"
#include "checkbox.h"
#include "optionbutton.h"
#include "combobox.h"
#include "listbox.h"
#include "frame.h"
#include "picturebox.h"
#include "image.h"
#include "line.h"
#include "shape.h"
#include "timer.h"
#include "scrollbar.h"
#include "sstab.h"
#include "statusbar.h"
#include "progressbar.h"
#include "imagelist.h"
#include "commondialog.h"
#include "richtextbox.h"
#include "webbrowser.h"
#include "menu.h"
