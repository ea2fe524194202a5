// A PulseAudio server of the test's own with one null sink, as scripts/lib/pulse.sh makes for the
// desktop tests: it reads no system or user configuration and needs no sound card, session or
// D-Bus. A browser finds it through the variables in `env` (launch(engine, {pulse})); the test may
// stop it (as a sound server that goes away) and start it again on the same socket.
//
//   const pulse = await startPulse();   pulse.env, await pulse.streams(), await pulse.stop('KILL'),
//   await pulse.start(), await pulse.close()
import { execFile, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { own } from './engines.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function startPulse() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kolvain-pulse-'));
  fs.chmodSync(dir, 0o700);
  fs.mkdirSync(path.join(dir, 'home'));
  const socket = path.join(dir, 'native');
  // What a client needs to find this server and no other.
  const env = {PULSE_SERVER: `unix:${socket}`, PULSE_COOKIE: path.join(dir, 'cookie'),
               PULSE_RUNTIME_PATH: path.join(dir, 'runtime')};
  let server = null;

  // The playing streams (sink inputs), or null while the server does not answer.
  const streams = () => new Promise((resolve) => {
    execFile('pactl', ['list', 'short', 'sink-inputs'], {env: {...process.env, ...env}, timeout: 5000}, (error, out) => {
      resolve(error ? null : out.split('\n').filter((l) => l.trim()).length);
    });
  });

  const pulse = {
    env,
    dir,
    streams,
    async start() {
      server = own(spawn('pulseaudio', ['-n', '--daemonize=no', '--system=no', '--use-pid-file=no', '--exit-idle-time=-1',
                                    '--disallow-exit', `--log-target=file:${path.join(dir, 'log')}`,
                                    '--load=module-null-sink',
                                    `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`],
                     {env: {PATH: process.env.PATH, HOME: path.join(dir, 'home'), XDG_RUNTIME_DIR: dir,
                            XDG_CONFIG_HOME: path.join(dir, 'home'), PULSE_RUNTIME_PATH: env.PULSE_RUNTIME_PATH,
                            PULSE_STATE_PATH: path.join(dir, 'state')},
                      stdio: 'ignore'}));
      for (let tries = 0; tries < 200; ++tries) {
        if (await streams() !== null) return;
        if (server.exitCode !== null) break;
        await sleep(50);
      }
      throw new Error(`the PulseAudio server did not start: see ${path.join(dir, 'log')}`);
    },
    // TERM by default; KILL leaves the clients nothing but a dead socket.
    async stop(signal = 'TERM') {
      const running = server;
      server = null;
      if (!running || running.exitCode !== null || running.signalCode !== null) return;
      const exited = new Promise((resolve) => running.once('exit', resolve));
      running.kill(`SIG${signal}`);
      await exited;
    },
    async close() {
      await pulse.stop();
      fs.rmSync(dir, {recursive: true, force: true});
    },
  };
  await pulse.start();
  return pulse;
}
