"""A speech server for Orca that speaks nothing and writes each utterance, flushed, one a line.

Orca takes it as its speech server factory (speechServerFactory "speech_log_factory" in its
settings, this folder on PYTHONPATH): a test hears what a user of Orca would, without a speech
synthesizer or speech-dispatcher. The lines go to the file that QUOVERA_ORCA_SPEECH names, else
to Orca's standard output: "speak\t<text>" for an utterance, "key\t<key name>" for a key Orca
echoes.
"""
import os
import sys

from orca import speechserver


def _field(text):
    return str(text).replace("\t", " ").replace("\n", " ")


class SpeechServer(speechserver.SpeechServer):
    _server = None

    def __init__(self):
        super().__init__()
        named = os.environ.get("QUOVERA_ORCA_SPEECH")
        self._log = open(named, "a", encoding="utf-8") if named else sys.stdout

    def _write(self, kind, text):
        self._log.write(kind + "\t" + _field(text) + "\n")
        self._log.flush()

    @staticmethod
    def getFactoryName():
        return "speech log"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._server is None:
            SpeechServer._server = SpeechServer()
        return SpeechServer._server

    @staticmethod
    def shutdownActiveServers():
        pass

    def getInfo(self):
        return ["speech log", "speech-log"]

    def getVoiceFamilies(self):
        return []

    def speak(self, text=None, acss=None, interrupt=True):
        if text:
            self._write("speak", text)

    def speakCharacter(self, character, acss=None):
        self._write("speak", character)

    def speakKeyEvent(self, event, acss=None):
        self._write("key", event.getKeyName())

    def sayAll(self, utteranceIterator, progressCallback):
        for context, _ in utteranceIterator:
            self._write("speak", context.utterance)
