// What screen readers and other assistive technologies learn of the main
// window: its own roles (the window, the panel a grouping, the credit strip a
// link that can be pressed) and a name and description for every control.
#pragma once

class TForm1;

// Installs, once per process, the accessible interfaces of the window's own
// roles; every other control keeps the toolkit's interface.
void InstallAccessibleRoles();

// Gives the window and each of its controls a name and a description.
void DescribeControls(TForm1& Form);
