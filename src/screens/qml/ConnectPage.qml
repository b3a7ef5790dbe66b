NotBuiltPage {
    objectName: "ConnectPage"
    pageName: "Connect"
}
