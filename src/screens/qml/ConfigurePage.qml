NotBuiltPage {
    objectName: "ConfigurePage"
    pageName: "Configure"
}
