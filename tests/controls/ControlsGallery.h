#pragma once
// A window with every skinned control in each of its states, for a person to look at.

class QWidget;

QWidget *createControlsGallery();
