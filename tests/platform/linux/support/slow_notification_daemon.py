'''A notification service that answers every Notify only after a delay.

The notification_daemon template of python3-dbusmock, whose Notify first sleeps for the
"delay" parameter's seconds (5 by default), as a service that has fallen behind does.
'''

from dbusmock.templates import notification_daemon

BUS_NAME = notification_daemon.BUS_NAME
MAIN_OBJ = notification_daemon.MAIN_OBJ
MAIN_IFACE = notification_daemon.MAIN_IFACE
SYSTEM_BUS = False


def load(mock, parameters):
    notification_daemon.load(mock, parameters)
    delay = float(parameters.get('delay', 5))
    mock.AddMethods(MAIN_IFACE, [
        ('Notify', 'susssasa{sv}i', 'u', f'''import time
time.sleep({delay})
if args[1]:
    ret = args[1]
else:
    ret = self.next_id
    self.next_id += 1
'''),
    ])
