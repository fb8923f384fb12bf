// The notification plugin's page functions, added to window.__SHELL__ when it is present.
// They forward to the plugin's commands, which the permissions of this system grant to no page.
(function () {
  'use strict';
  var shell = window.__SHELL__;
  if (!shell || shell.notification) return;
  var invoke = shell.core.invoke;

  function isPermissionGranted() {
    return invoke('plugin:notification|is_permission_granted');
  }

  function requestPermission() {
    return invoke('plugin:notification|request_permission');
  }

  function sendNotification(options) {
    var body = typeof options === 'string' ? { title: options } : options || {};
    return invoke('plugin:notification|notify', { options: body });
  }

  shell.notification = Object.freeze({
    isPermissionGranted: isPermissionGranted,
    requestPermission: requestPermission,
    sendNotification: sendNotification,
    notify: sendNotification
  });
})();
