'''A mock BlueZ for the simulated Bluetooth world of the WEXA configuration utility.

It extends dbusmock's bluez5 template with what the utility uses: discovery with signal strengths,
pairing outcomes (accept, refuse, a PIN asked through the client's agent), unpairing, and the Serial
Port profile connection, which hands the client one end of a socket pair whose other end is served
by a simulated robot (wexa-robot-sim --stream-fd). Robots are scripted through org.wexa.SimWorld.

Parameters (JSON): {"robot": "/path/to/wexa-robot-sim"}.
'''

import os
import select
import signal
import socket
import subprocess

import dbus
import dbus.exceptions
import dbus.lowlevel

from dbusmock import mockobject
from dbusmock.templates import bluez5
from dbusmock.templates.bluez5 import (  # noqa: F401  (the template's own methods stay on the mock)
    AddAdapter, AddDevice, PairDevice, RemoveAdapter, RemoveAdapterWithDevices, BlockDevice,
    ConnectDevice, DisconnectDevice)

BUS_NAME = bluez5.BUS_NAME
MAIN_OBJ = bluez5.MAIN_OBJ
SYSTEM_BUS = True
IS_OBJECT_MANAGER = True

WORLD_IFACE = 'org.wexa.SimWorld'
DEVICE_IFACE = bluez5.DEVICE_IFACE
ADAPTER_IFACE = bluez5.ADAPTER_IFACE
SERIAL_PORT_UUID = '00001101-0000-1000-8000-00805f9b34fb'
ADAPTER = 'hci0'

# The client that registered its agent and its profile: (bus name, object path).
clients = {}
robot_program = None


def _bluez_error(name, message):
    return dbus.exceptions.DBusException(message, name='org.bluez.Error.' + name)


def _remember_clients(_bus, message):
    if message.get_member() in ('RegisterAgent', 'RegisterProfile') and message.get_args_list():
        clients[message.get_member()] = (message.get_sender(), str(message.get_args_list()[0]))
    return dbus.lowlevel.HANDLER_RESULT_NOT_YET_HANDLED


def _device_path(address):
    return f'/org/bluez/{ADAPTER}/dev_' + address.replace(':', '_').upper()


def _device(address):
    path = _device_path(address)
    if path not in mockobject.objects:
        raise dbus.exceptions.DBusException(f'No robot {address}', name='org.wexa.SimWorld.NoSuchRobot')
    return mockobject.objects[path]


def _changed(device, changed, invalidated=()):
    for name, value in changed.items():
        device.props[DEVICE_IFACE][name] = value
    for name in invalidated:
        device.props[DEVICE_IFACE].pop(name, None)
    device.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as',
                      [DEVICE_IFACE, dbus.Dictionary(changed, signature='sv'), dbus.Array(invalidated, signature='s')])


def _set_paired(device, paired):
    uuids = [SERIAL_PORT_UUID] if paired and device.robot.get('serial', True) else []
    _changed(device, {'Paired': dbus.Boolean(paired, variant_level=1),
                      'UUIDs': dbus.Array(uuids, signature='s', variant_level=1)})


def _agent():
    if 'RegisterAgent' not in clients:
        return None
    name, path = clients['RegisterAgent']
    return dbus.Interface(dbus.SystemBus().get_object(name, path, introspect=False), 'org.bluez.Agent1')


def Pair(device):
    if device.props[DEVICE_IFACE]['Paired']:
        raise _bluez_error('AlreadyExists', 'Already Exists')
    outcome = device.robot.get('pairing', 'accept')
    if outcome == 'refuse':
        raise _bluez_error('AuthenticationFailed', 'Authentication Failed')
    if outcome.startswith('pin:'):
        agent = _agent()
        if agent is None:
            raise _bluez_error('AuthenticationRejected', 'No agent to ask for the PIN')
        try:
            entered = agent.RequestPinCode(dbus.ObjectPath(device.__dbus_object_path__), timeout=60)
        except dbus.exceptions.DBusException:
            raise _bluez_error('AuthenticationCanceled', 'Authentication Canceled') from None
        if str(entered) != outcome[4:]:
            raise _bluez_error('AuthenticationFailed', 'Authentication Failed')
    _set_paired(device, True)


def ConnectProfile(device, uuid):
    if uuid.lower() != SERIAL_PORT_UUID or not device.props[DEVICE_IFACE]['Paired']:
        raise _bluez_error('NotAvailable', 'Operation currently not available')
    if device.robot.get('connect', 'accept') != 'accept' or 'RegisterProfile' not in clients:
        raise _bluez_error('Failed', 'Host is down')
    app_end, robot_end = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
    with robot_end:
        arguments = [robot_program, '--stream-fd', str(robot_end.fileno())] + list(device.robot.get('robot_args', []))
        device.robot_process = subprocess.Popen(arguments, pass_fds=[robot_end.fileno()], stdout=subprocess.PIPE)
    # A real robot is up before its link opens: hand the stream over once this one says it runs.
    ready, _, _ = select.select([device.robot_process.stdout], [], [], 20)
    if not ready or device.robot_process.stdout.readline().strip() != b'ready':
        _drop_link(device)
        raise _bluez_error('Failed', 'Host is down')
    name, path = clients['RegisterProfile']
    profile = dbus.Interface(dbus.SystemBus().get_object(name, path, introspect=False), 'org.bluez.Profile1')
    with app_end:
        # As bluetoothd does: the client has the stream before ConnectProfile answers.
        profile.NewConnection(dbus.ObjectPath(device.__dbus_object_path__), dbus.types.UnixFd(app_end.fileno()),
                              dbus.Dictionary({}, signature='sv'), timeout=10)
    _changed(device, {'Connected': dbus.Boolean(True, variant_level=1)})


def _drop_link(device):
    process = getattr(device, 'robot_process', None)
    if process is not None and process.poll() is None:
        os.kill(process.pid, signal.SIGTERM)
        process.wait()
    device.robot_process = None
    if device.props[DEVICE_IFACE]['Connected']:
        _changed(device, {'Connected': dbus.Boolean(False, variant_level=1)})


def RemoveDevice(adapter, path):
    device = mockobject.objects.get(str(path))
    if device is None:
        raise _bluez_error('DoesNotExist', 'Does Not Exist')
    if device.robot.get('unpair', 'accept') != 'accept':
        raise _bluez_error('Failed', 'Unpairing failed')
    _drop_link(device)
    bluez5.RemoveDevice(adapter, path)


def _discovering(adapter, discovering):
    # The stock template needs a discovery filter first; BlueZ does not.
    adapter.props[ADAPTER_IFACE]['Discovering'] = dbus.Boolean(discovering, variant_level=1)
    adapter.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as', [
        ADAPTER_IFACE, {'Discovering': dbus.Boolean(discovering, variant_level=1)}, []])


def StartDiscovery(adapter):
    _discovering(adapter, True)


def StopDiscovery(adapter):
    _discovering(adapter, False)


def RegisterAgent(manager, agent_path, capability):
    # A client that left may come back with the same path.
    if agent_path in manager.agent_paths:
        bluez5.UnregisterAgent(manager, agent_path)
    bluez5.RegisterAgent(manager, agent_path, capability)


@dbus.service.method(WORLD_IFACE, in_signature='ssa{sv}', out_signature='s')
def AddRobot(self, address, name, behaviour):
    '''Adds a device in range. behaviour: rssi (n), paired (b), pairing ("accept", "refuse" or
    "pin:CODE"), connect ("accept" or "refuse"), unpair ("accept" or "fail"), serial (b: offers the
    Serial Port service), in_range (b: heard at once), robot_args (as: wexa-robot-sim options such as --firmware-update-mode).'''
    path = AddDevice(self, ADAPTER, address, name)
    device = mockobject.objects[path]
    device.robot = {key: (list(value) if isinstance(value, dbus.Array) else value) for key, value in behaviour.items()}
    device.robot_process = None
    device.AddMethods(DEVICE_IFACE, [
        ('Pair', '', '', Pair),
        ('ConnectProfile', 's', '', ConnectProfile),
    ])
    if behaviour.get('in_range', True):
        _changed(device, {'RSSI': dbus.Int16(int(behaviour.get('rssi', -60)), variant_level=1)})
    else:
        _changed(device, {}, ['RSSI'])
    if behaviour.get('paired', False):
        _set_paired(device, True)
    return path


@dbus.service.method(WORLD_IFACE, in_signature='sn', out_signature='')
def MoveRobot(_self, address, rssi):
    '''The robot is heard with a new signal strength.'''
    _changed(_device(address), {'RSSI': dbus.Int16(rssi, variant_level=1)})


@dbus.service.method(WORLD_IFACE, in_signature='s', out_signature='')
def LeaveRange(_self, address):
    '''The robot is no longer heard: BlueZ invalidates its signal strength.'''
    device = _device(address)
    _drop_link(device)
    _changed(device, {}, ['RSSI'])


@dbus.service.method(WORLD_IFACE, in_signature='s', out_signature='')
def ForgetRobot(self, address):
    '''BlueZ drops a device it has not heard for a while, as bluetoothd does with unpaired ones.'''
    device = _device(address)
    _drop_link(device)
    bluez5.RemoveDevice(mockobject.objects[f'/org/bluez/{ADAPTER}'], _device_path(address))
    del device


@dbus.service.method(WORLD_IFACE, in_signature='s', out_signature='')
def DropLink(_self, address):
    '''The robot's serial link breaks off (switched off, out of range).'''
    _drop_link(_device(address))


def load(mock, parameters):
    global robot_program  # pylint: disable=global-statement
    robot_program = parameters.get('robot', 'wexa-robot-sim')
    bluez5.load(mock, parameters)
    # The template's helpers find the object manager here; dbusmock enters it only after load().
    mockobject.objects.setdefault(MAIN_OBJ, mock)
    mock.connection.add_message_filter(_remember_clients)
    manager = mockobject.objects['/org/bluez']
    manager.AddMethods(bluez5.AGENT_MANAGER_IFACE, [('RegisterAgent', 'os', '', RegisterAgent)])
    adapter_path = AddAdapter(mock, ADAPTER, 'wexa-sim-world')
    adapter = mockobject.objects[adapter_path]
    adapter.AddMethods(ADAPTER_IFACE, [
        ('RemoveDevice', 'o', '', RemoveDevice),
        ('StartDiscovery', '', '', StartDiscovery),
        ('StopDiscovery', '', '', StopDiscovery),
    ])
    for robot in parameters.get('robots', []):
        AddRobot(mock, robot['address'], robot['name'], robot.get('behaviour', {}))
