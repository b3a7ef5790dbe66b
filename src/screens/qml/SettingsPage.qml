NotBuiltPage {
    objectName: "SettingsPage"
    pageName: "Settings"
}
