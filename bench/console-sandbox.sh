# Sourced by the benches that run the real console: its folders in a
# throw-away sandbox, and the test account they all configure.

# console_sandbox ROOT BIN_DIR: the console's program, user and runtime
# folders under ROOT (the program's sounds copied in), exported.
console_sandbox() {
    mkdir -p "$1/app/Lib" "$1/user" "$1/run"
    chmod 700 "$1/run"
    cp "$2"/Lib/* "$1/app/Lib/"
    export NUOCONSOLE_APP_DIR="$1/app" NUOCONSOLE_USER_DIR="$1/user" XDG_RUNTIME_DIR="$1/run"
}

# console_account BIN_DIR PROXY LOCAL_SIP_PORT: fresh settings, account 2001
# registering at PROXY, the CTI manager on this machine.
console_account() {
    local cfg="$1/nuoconsole-config"
    "$cfg" init >/dev/null
    "$cfg" set main SIP SIPName 2001 >/dev/null
    "$cfg" set main SIP SIPAuthLogin 2001 >/dev/null
    "$cfg" set main SIP SIPAuthPassword pw2001 >/dev/null
    "$cfg" set main SIP SIPDomain 127.0.0.1 >/dev/null
    "$cfg" set main SIP SIPProxy "$2" >/dev/null
    "$cfg" set main NETWORK SIPPort "$3" >/dev/null
    "$cfg" set cti CTIMANAGER SERVERIP 127.0.0.1 >/dev/null
}
