NotBuiltPage {
    objectName: "DiagnosticsPage"
    pageName: "Evaluate"
}
