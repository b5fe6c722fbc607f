#pragma once

class DeskHost;

// Adds the desks' commands to the main window's quick-access drop-down: "导航模式" for
// everyone; "流程组管理" and "模块配置" for the administrator.
void installDeskCommands(DeskHost &host);
